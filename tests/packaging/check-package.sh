#!/usr/bin/env bash
# Builds the Debian package from a built tree into a scratch folder, checks its file list and
# its dependencies, unpacks it into a scratch root and runs the programs from there.
#   check-package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$(realpath "$1")
source_dir=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$scratch" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >cpack.log) \
  || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/out/tenuro_*.deb)
[ -f "${debs[0]}" ] || fail "no .deb in $scratch/out"
deb=${debs[0]}
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/files"
expected=(
  /usr/bin/tenuro /usr/bin/tenuro-analyze /usr/bin/tenuro-export
  /usr/share/applications/tenuro.desktop
  /usr/share/icons/hicolor/scalable/apps/tenuro.svg
  /usr/share/man/man1/tenuro.1 /usr/share/man/man1/tenuro-analyze.1
  /usr/share/man/man1/tenuro-export.1
  /usr/share/doc/tenuro/copyright
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/tenuro.png")
done
for font in "$source_dir"/resources/fonts/*/*.ttf "$source_dir"/resources/fonts/*/LICENSE-*.txt; do
  expected+=("/usr/share/tenuro/fonts/$(basename "$font")")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$scratch/files" || fail "$path is not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 qt6-qpa-plugins; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
version=$(grep -m1 -oP 'project\(Tenuro VERSION \K[0-9.]+' "$source_dir/CMakeLists.txt")
# Without a display: the version answers come before the window system.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/tenuro" --version)" = "tenuro $version" ] \
  || fail "tenuro --version"
[ "$("$root/usr/bin/tenuro-analyze" --version)" = "tenuro-analyze $version" ] \
  || fail "tenuro-analyze --version"

demo="$source_dir/tests/data/analysis/demo.json"
"$root/usr/bin/tenuro-analyze" "$demo" >"$scratch/analysis.json" || fail "tenuro-analyze on the demo"
grep -q '"holders"' "$scratch/analysis.json" || fail "tenuro-analyze printed no holders"
"$root/usr/bin/tenuro-export" "$demo" --png "$scratch/demo.png" --pdf "$scratch/demo.pdf" \
  || fail "tenuro-export on the demo"
[ "$(head -c 8 "$scratch/demo.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
  || fail "the PNG is no PNG"
[ "$(head -c 5 "$scratch/demo.pdf")" = "%PDF-" ] || fail "the PDF is no PDF"

desktop-file-validate "$root/usr/share/applications/tenuro.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tenuro %f' "$root/usr/share/applications/tenuro.desktop" || fail "Exec line"
for licence in Apache-2.0 OFL-1.1; do
  grep -q "^License: $licence" "$root/usr/share/doc/tenuro/copyright" \
    || fail "copyright lacks $licence"
done
echo "package checked"
