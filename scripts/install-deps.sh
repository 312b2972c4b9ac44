#!/usr/bin/env bash
# Installs what the program, its tests and its tools need on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite qt6-translations-l10n \
  libgif-dev fonts-liberation socat xvfb xauth poppler-utils libxml2-utils libqt6sql6-psql postgresql \
  mdbtools mdbtools-dev libsqlite3-dev >/dev/null
