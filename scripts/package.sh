#!/usr/bin/env bash
# Builds the Debian package of the application (build/extintor_VERSION_ARCH.deb) through
# CPack from the build tree, its library dependencies computed from the binaries
# (dpkg-shlibdeps), and checks it with lintian: any error fails the script.
# Install it with: sudo apt-get install ./build/extintor_*.deb
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

missing=()
for tool in cpack dpkg-shlibdeps fakeroot lintian; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "package: missing ${missing[*]}; run scripts/deps.sh --test" >&2
    exit 1
fi

"$root/scripts/build.sh" --target extintor extintor-cli extintor-docs
rm -f "$build"/extintor_*.deb
(cd "$build" && cpack -G DEB -C RelWithDebInfo)
deb=$(ls "$build"/extintor_*.deb)
echo "package: $deb" >&2
dpkg-deb --info "$deb" | sed -n '/Depends/p' >&2
# Errors fail; warnings are shown for whoever wants to polish the package further.
lintian --fail-on error --no-tag-display-limit "$deb"
echo "$deb"
