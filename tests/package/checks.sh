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

# Whether every link of the document $1 leads to a file or directory (relative to the
# document), or to one of its own headings.
links_lead_somewhere() {
  local document=$1 dir anchors target ok=0
  dir=$(dirname "$document")
  # The anchors of the document's headings: lower case, punctuation dropped, blanks as hyphens.
  anchors=$(sed -n 's/^#\{1,6\} //p' "$document" | tr '[:upper:]' '[:lower:]' |
    sed 's/[^a-z0-9 -]//g; s/ /-/g')
  while IFS= read -r target; do
    case $target in
      '#'*) grep -qxF -- "${target#\#}" <<<"$anchors" ;;
      *) test -e "$dir/${target%%#*}" ;;
    esac || { echo "package-check: $(basename "$document") link leads nowhere: $target"; ok=1; }
  done < <(grep -o '\]([^)]*)' "$document" | sed 's/^](//; s/)$//')
  return $ok
}

# Every link of each document given works; $1 names where the documents are.
check_document_links() { # where, document...
  local where=$1 document
  shift
  for document in "$@"; do
    check "every link of the $where $(basename "$document") works" links_lead_somewhere "$document"
  done
}
