#!/bin/bash
# Checks an installed tree ROOT (holding usr/): the version the program
# prints, a check of the installed examples, the man pages and the desktop
# entry. Used on `cmake --install` output and on the unpacked .deb.
#   check_installed.sh ROOT VERSION
set -u
root=$1
version=$2
fail() {
    echo "check_installed: $*" >&2
    exit 1
}
tool=$root/usr/bin/vexorin-check
examples=$root/usr/share/vexorin/examples

out=$("$tool" --version) || fail "--version failed"
[ "$out" = "vexorin-check $version" ] || fail "--version printed '$out', expected 'vexorin-check $version'"

# The installed example table: text and CSV give the same definitions, and a
# typed message is caught by its line.
text=$("$tool" --codepage 932 dump --dir "$examples") || fail "dump of the installed text table failed"
csv=$("$tool" --codepage 932 dump --csv "$examples/table.csv") || fail "dump of the installed CSV table failed"
[ "${text#*\"definitions\"}" = "${csv#*\"definitions\"}" ] || fail "text and CSV tables differ"
caught=$("$tool" --codepage 932 check --dir "$examples" --message "WEBAP: ERROR: disk /var full" \
    --host web02 --mode matched --json | grep -o '"DEFNUM":[0-9]*' | head -n 1)
[ "$caught" = '"DEFNUM":10' ] || fail "the example message was caught by '$caught', expected line 10"
lines=$("$tool" --codepage 932 read --source syslog "$examples/syslog" | wc -l)
[ "$lines" -eq 12 ] || fail "the installed syslog example read $lines messages, expected 12"

# vexorin-dask runs from the installed tree and finds its module there.
dask_help=$(PYTHONPATH="$root/usr/lib/python3/dist-packages" "$root/usr/bin/vexorin-dask" --help) ||
    fail "vexorin-dask --help failed"
grep -q '^usage: vexorin-dask' <<<"$dask_help" || fail "vexorin-dask --help printed no usage"

for page in vexorin vexorin-check vexorin-dask; do
    gzip -t "$root/usr/share/man/man1/$page.1.gz" || fail "$page.1.gz is not gzip"
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH \"$page\" \"1\"" ||
        fail "$page.1.gz is not a man page of section 1"
done

desktop=$root/usr/share/applications/vexorin.desktop
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
fi
grep -qx 'Icon=vexorin' "$desktop" || fail "the desktop entry names another icon"
grep -qx 'Exec=vexorin' "$desktop" || fail "the desktop entry starts another program"
bash -n "$root/usr/share/bash-completion/completions/vexorin-check" || fail "bash completion does not parse"
echo "check_installed: ok"
