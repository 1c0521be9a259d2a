#!/usr/bin/env bash
# Format-Time of the Windows build under wine in zones with daylight saving time and with a
# half-hour offset: the changes of 2023, the older rules of 2006, dates before 1970, and the
# zone's standard time before 1601, where the Windows rules stop. Exits 0 when every zone's
# output is the expected one.
#   time-zones.sh [MORA.EXE]        (default build-windows/mora/mora.exe)
# The shell takes the zone Windows is set to; wine sets it from the TZ of the process that starts
# the program, picking the first Windows zone with the same rules (Central Europe Standard Time
# for Europe/Berlin). On Windows itself the zone would be set with tzutil /s.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
mora=$(realpath "${1:-$root/build-windows/mora/mora.exe}")
wine=$root/scripts/wine.sh

failures=0
# check ZONE TEMPLATE SECONDS... <<< EXPECTED
check() {
  local zone=$1 template=$2 script="" t
  shift 2
  for t in "$@"; do script+="echo (Format-Time $t \"$template\")"$'\n'; done
  if ! diff -u --label "expected in $zone" --label "actual in $zone" - \
    <(TZ=$zone "$wine" "$mora" -c "$script"); then
    failures=$((failures + 1))
  fi
}

check America/New_York "%F %T %z %Z" 1678604399 1678604400 1699163999 1699164000 \
  1142164800 1143961199 1143961200 -15854400 -43200 -11660328000 -11628792000 <<'EOF'
2023-03-12 01:59:59 -0500 Eastern Standard Time
2023-03-12 03:00:00 -0400 Eastern Daylight Time
2023-11-05 01:59:59 -0400 Eastern Daylight Time
2023-11-05 01:00:00 -0500 Eastern Standard Time
2006-03-12 07:00:00 -0500 Eastern Standard Time
2006-04-02 01:59:59 -0500 Eastern Standard Time
2006-04-02 03:00:00 -0400 Eastern Daylight Time
1969-07-01 08:00:00 -0400 Eastern Daylight Time
1969-12-31 07:00:00 -0500 Eastern Standard Time
1600-07-01 07:00:00 -0500 Eastern Standard Time
1601-07-01 08:00:00 -0400 Eastern Daylight Time
EOF

check Europe/Berlin "%F %T %z %:::z %Z" 1679792399 1679792400 0 <<'EOF'
2023-03-26 01:59:59 +0100 +01 Central Europe Standard Time
2023-03-26 03:00:00 +0200 +02 Central Europe Daylight Time
1970-01-01 01:00:00 +0100 +01 Central Europe Standard Time
EOF

check Asia/Kolkata "%F %T %z %:::z %Z" 1679792399 0 -86400 <<'EOF'
2023-03-26 06:29:59 +0530 +05:30 India Standard Time
1970-01-01 05:30:00 +0530 +05:30 India Standard Time
1969-12-31 05:30:00 +0530 +05:30 India Standard Time
EOF

[ "$failures" -eq 0 ] && echo "time-zones: every zone gives the expected times"
[ "$failures" -eq 0 ]
