#!/bin/bash
# The README's CI recipe, as written there, builds and installs a
# vexorin-check that runs: the lines are taken from the README itself, with
# the checkout and build folders made temporary and an install prefix added
# (the recipe installs as root into the default prefix).
#   ci_recipe_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
# The machine is shared: the recipe's build takes at most this many jobs.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
trap 'rm -rf "$work"' EXIT
fail() {
    echo "ci_recipe_test: $*" >&2
    exit 1
}

# The recipe: the configure line (with its continuation) and the build and
# install line of the CI job in README.md.
recipe=$(awk '/^ *cmake -S vexorin -B build/ {on=1} on {print} on && !/\\$/ {on=0}
              /^ *cmake --build build --target vexorin-check/ {print}' "$source_dir/README.md")
[ -n "$recipe" ] || fail "the CI recipe was not found in README.md"
printf '%s\n' "$recipe" | grep -q -- '--target vexorin-check' || fail "no build line in the recipe"
printf '%s\n' "$recipe" | grep -q 'cmake --install build' || fail "no install line in the recipe"
ln -s "$source_dir" "$work/vexorin"
script=$(printf '%s\n' "$recipe" | sed -e 's/sudo //g' \
    -e "s|cmake --install build|cmake --install build --prefix $work/usr|")
(cd "$work" && bash -euo pipefail -c "$script") >"$work/recipe.log" 2>&1 ||
    { tail -40 "$work/recipe.log"; fail "the recipe failed"; }

tool=$work/usr/bin/vexorin-check
[ -x "$tool" ] || fail "vexorin-check was not installed"
[ ! -e "$work/usr/bin/vexorin" ] || fail "the desktop program was installed though not built"
for page in share/man/man1/vexorin-check.1.gz share/man/man5/vexorin-table.5.gz; do
    [ -s "$work/usr/$page" ] || fail "not installed: $page"
done
"$tool" --codepage 932 stats --dir "$work/usr/share/vexorin/examples" | grep -q '^definitions: 31$' ||
    fail "the installed vexorin-check does not load the installed examples"
echo "ci_recipe_test: ok"
