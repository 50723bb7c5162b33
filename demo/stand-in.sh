#!/bin/sh
# Stands in for a network driver or a game: shows what the launcher handed it.
# The launcher's run command copies it into the game directory under the names
# the default settings expect (linkdrv.exe, netdrv.exe) and as TAVIR.EXE.
echo "$(basename "$0") was started in the launcher's place with the arguments:"
for arg in "$0" "$@"; do
  printf '  [%s]\n' "$arg"
done
case "$1" in
  @*) file=${1#@} ;;
  *) exit 0 ;;
esac
printf '%s\n' "The response file $file holds (\r is a carriage return, \$ a line end):"
sed -n 'l' "$file"
