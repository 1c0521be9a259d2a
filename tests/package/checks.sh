# The checks the package tests share; sourced by check.sh and check-windows.sh.

status=0
check() { # what, command...
  local what=$1
  shift
  if ! "$@"; then
    echo "package-check: FAILED: $what"
    status=1
  fi
}

# Whether every link of the README $1 leads to a file or directory beside it, or to one of its
# own headings.
readme_links_lead_somewhere() {
  local readme=$1 readme_dir anchors target ok=0
  readme_dir=$(dirname "$readme")
  # The anchors of the README's headings: lower case, punctuation dropped, blanks as hyphens.
  anchors=$(sed -n 's/^#\{1,6\} //p' "$readme" | tr '[:upper:]' '[:lower:]' |
    sed 's/[^a-z0-9 -]//g; s/ /-/g')
  while IFS= read -r target; do
    case $target in
      '#'*) grep -qxF -- "${target#\#}" <<<"$anchors" ;;
      *) test -e "$readme_dir/${target%%#*}" ;;
    esac || { echo "package-check: README link leads nowhere: $target"; ok=1; }
  done < <(grep -o '\]([^)]*)' "$readme" | sed 's/^](//; s/)$//')
  return $ok
}
