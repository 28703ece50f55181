#!/usr/bin/env bash
# Installs the Debian packages the project needs, and nothing when all are present.
set -euo pipefail

PACKAGES=(
  g++ make cmake ninja-build pkgconf ccache clang-format clang-tidy
  nlohmann-json3-dev libsimdjson-dev libutf8proc-dev
  qt6-base-dev qt6-pdf-dev libgl-dev libqpdf-dev poppler-utils
  # qpdf's own tool judges the exports' encryption in the tests (qpdf --show-encryption).
  qpdf
  fonts-dejavu-core fonts-noto-color-emoji
  libgtest-dev libgmock-dev libbenchmark-dev
  # The image export benchmark writes its 20000 x 20000 scan a row at a time.
  libpng-dev
  qt6-httpserver-dev libqt6sql6-sqlite qcoro-qt6-dev qtkeychain-qt6-dev
  # The development server's second database, and the throwaway clusters (pg_virtualenv) its
  # tests run in.
  libqt6sql6-psql postgresql postgresql-common
  # The server tells a lost PostgreSQL connection from a failed statement by libpq's state.
  libpq-dev
  libsecret-1-0 gnome-keyring dbus-daemon
  qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  qml6-module-qttest
  locales
  # The CSV of `kestrin takeoff` is read back with Python's csv module.
  python3
  # The annotations of an export are read back by readers nobody here wrote: PyMuPDF, mutool,
  # and pdf.js under node (its package installed by npm below).
  python3-fitz mupdf-tools nodejs
  # make package and its test: CPack's dependency lookup (dpkg-shlibdeps, which needs file),
  # the icon's PNG sizes (rsvg-convert) and the desktop entry and AppStream validators.
  dpkg-dev file librsvg2-bin desktop-file-utils appstream
  # Sheet revisions are compared with OpenCV: phase correlation, a robust fit and ECC for the
  # alignment, morphology and connected components for the changed regions.
  libopencv-core-dev libopencv-imgproc-dev libopencv-video-dev libopencv-calib3d-dev
)
# Only the benchmarks compare against other renderers.
if [[ "${1:-}" == "--bench" ]]; then
  PACKAGES+=(poppler-utils mupdf-tools)
fi
# The fuzzers are built with clang and its libFuzzer runtime.
if [[ "${1:-}" == "--fuzz" ]]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || missing+=("$pkg")
done

# The suite also runs under a locale that writes decimals with a comma (make test-locales).
# `locale -a` is read whole first: a pipe into `grep -q` could end it early and fail pipefail.
has_test_locale() {
  local available
  available=$(locale -a 2>/dev/null || true)
  grep -qix 'de_DE\.utf-\?8' <<<"$available"
}

# pdf.js, the browsers' PDF reader, judges the exports' annotations under node; its version is
# pinned by tests/judges/package-lock.json.
install_judges() {
  local judges
  judges="$(cd "$(dirname "$0")/.." && pwd)/tests/judges"
  [[ -d "$judges/node_modules/pdfjs-dist" ]] && return 0
  if ! command -v npm >/dev/null; then
    # Debian's nodejs comes without npm; a nodejs of its own vendor brings it.
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "install-deps: installing npm"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q \
      --no-install-recommends npm
  fi
  echo "install-deps: installing the PDF judges (npm ci)"
  npm ci --prefix "$judges" --no-audit --no-fund --loglevel=error
}

if ((${#missing[@]} == 0)) && has_test_locale; then
  install_judges
  exit 0
fi

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  SUDO=(sudo)
fi
if ((${#missing[@]} > 0)); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

if ! has_test_locale; then
  echo "install-deps: generating the de_DE.UTF-8 locale"
  if [[ -f /etc/locale.gen ]]; then
    # Enabled in locale.gen, so the next locale-gen (an upgrade of `locales`) keeps it.
    "${SUDO[@]}" sed -i -E 's/^# *(de_DE\.UTF-8 UTF-8)$/\1/' /etc/locale.gen
    grep -qx 'de_DE\.UTF-8 UTF-8' /etc/locale.gen ||
      echo 'de_DE.UTF-8 UTF-8' | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
    "${SUDO[@]}" locale-gen >/dev/null
  else
    "${SUDO[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi
install_judges
