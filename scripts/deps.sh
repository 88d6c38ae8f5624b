#!/usr/bin/env bash
# Installs the Debian 12 packages the application needs; with --test also those the tests
# need. Does nothing (and never calls apt) when everything is already installed.
set -euo pipefail

build_packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev
    # Reading PostgreSQL rows straight from the client library.
    libpq-dev
    fonts-liberation2 qt6-translations-l10n
    # Reading the Paradox tables of a previous installation.
    pxlib-dev
    libqt6sql6-ibase libfbclient2
    # Print queues: sending raw jobs and following them on the print server.
    libcups2-dev
    # The embedded browser of the on-line CNPJ consultation (about 250 MB).
    qt6-webengine-dev
    # Copies and restores of data kept on a PostgreSQL server: pg_dump, pg_restore, psql.
    postgresql-client
    # QR codes on the extinguishers' labels.
    libqrencode-dev
    # Sending the expiry notices by e-mail (SMTP, STARTTLS and TLS).
    libcurl4-openssl-dev
)
test_packages=(postgresql xvfb imagemagick poppler-utils sqlite3)
# The private print server of the printing tests, with lp, lpadmin and cupsenable.
test_packages+=(cups cups-bsd cups-client)
# The reference database of the tests: an embedded Firebird file, created with isql-fb.
test_packages+=(firebird3.0-server-core firebird3.0-utils)
# The installed desktop entry and AppStream metadata are validated; the Debian package is
# built (scripts/package.sh) and checked with lintian.
test_packages+=(desktop-file-utils appstream lintian fakeroot)
# Reading the labels' QR codes back from the rendered PDF.
test_packages+=(zbar-tools)
# The SMTP server the mail tests start on 127.0.0.1, and the certificate they make for it.
test_packages+=(python3-aiosmtpd openssl)

usage() {
    echo "usage: $0 [--test]" >&2
    echo "  --test   also install what the tests need (PostgreSQL, Xvfb, ImageMagick...)" >&2
    exit 2
}

packages=("${build_packages[@]}")
for arg in "$@"; do
    case "$arg" in
        --test) packages+=("${test_packages[@]}") ;;
        -h|--help) usage ;;
        *) echo "deps: unknown argument: $arg" >&2; usage ;;
    esac
done

# One dpkg-query for all packages: unknown ones are simply absent from its output.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null \
            || true)
declare -A status=()
while read -r name state; do
    [ -n "$name" ] && status[$name]=$state
done <<<"$installed"
missing=()
for package in "${packages[@]}"; do
    if [[ "${status[$package]:-}" != ii* ]]; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "deps: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "deps: missing packages (${missing[*]}) and not root, with no sudo to install them." \
         "Run this script as root." >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
    "${missing[@]}"
