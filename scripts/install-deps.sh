#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need (only what is missing).
set -euo pipefail
packages=(g++ cmake make pkg-config qtbase5-dev qtbase5-dev-tools libqt5sql5-mysql libqt5sql5-sqlite
    libqt5charts5-dev qtwebengine5-dev libqt5svg5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n
    libqrencode-dev libminizip-dev zlib1g-dev mariadb-server mariadb-client xvfb xauth libgl1-mesa-dri
    fonts-wqy-microhei famfamfam-silk zip unzip zbar-tools poppler-utils unicode-data openssl libxss-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
