#!/usr/bin/env bash
# The Debian packages as `make package` makes them, from an already built tree: CPack writes
# them to a temporary folder, then their lists, control fields, desktop entry, AppStream file
# and unit are checked, and both are unpacked into a throwaway root whose binaries must run on
# the system's libraries alone.
#
#   check-packages.sh BUILD_DIR
#
# Exits 77 (a skip) where dpkg-deb is missing.
set -euo pipefail
export LC_ALL=C.UTF-8  # the tools' messages are matched below

build_dir=$(cd "$1" && pwd)
app_id=example.kestrindrawings.KestrinDrawings

if ! command -v dpkg-deb >/dev/null; then
    echo "SKIP: dpkg-deb is missing (not a Debian system): no packages to check"
    exit 77
fi
for tool in cpack dpkg-shlibdeps readelf desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

echo "== cpack"
(cd "$build_dir" && cpack --config CPackConfig.cmake -B "$work/out") >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
app_deb=$(find "$work/out" -maxdepth 1 -name 'kestrindrawings_*.deb')
server_deb=$(find "$work/out" -maxdepth 1 -name 'kestrindrawings-server_*.deb')
[[ -f "$app_deb" && -f "$server_deb" ]] || { ls -l "$work/out"; echo "FAIL: packages missing"; exit 1; }
ls -l "$app_deb" "$server_deb"

# The files each package must hold; every one is listed by dpkg-deb -c.
expect_files() {
    local deb=$1
    shift
    dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/list"
    for path in "$@"; do
        grep -qxF "$path" "$work/list" || fail "$(basename "$deb") lacks $path"
    done
}
echo "== contents"
dpkg-deb -c "$app_deb"
dpkg-deb -c "$server_deb"
icons=/usr/share/icons/hicolor
expect_files "$app_deb" /usr/bin/kestrindrawings /usr/bin/kestrin \
    "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
    "$icons/scalable/apps/$app_id.svg" "$icons/48x48/apps/$app_id.png" \
    "$icons/256x256/apps/$app_id.png"
expect_files "$server_deb" /usr/bin/kestrin-devserver \
    /lib/systemd/system/kestrindrawings-server.service /etc/default/kestrindrawings-server

echo "== control"
field() { dpkg-deb -f "$1" "$2"; }
for deb in "$app_deb" "$server_deb"; do
    dpkg-deb -I "$deb"
    # Found by dpkg-shlibdeps, with versions, not listed by hand.
    field "$deb" Depends | grep -q 'libqt6core6 (>=' || fail "$(basename "$deb"): no derived Depends"
done
[[ $(field "$app_deb" Package) == kestrindrawings ]] || fail "app package name"
[[ $(field "$server_deb" Package) == kestrindrawings-server ]] || fail "server package name"
field "$app_deb" Depends | grep -q 'qml6-module-qtquick-controls' || fail "app lacks its QML modules"
field "$server_deb" Depends | grep -q 'libqt6sql6-sqlite' || fail "server lacks the SQLite driver"
field "$app_deb" Depends | grep -q 'libqt6sql6-sqlite' || fail "app lacks the SQLite driver"
dpkg-deb --ctrl-tarfile "$server_deb" | tar -x -C "$work" ./conffiles ./postinst ./prerm ./postrm
grep -qxF /etc/default/kestrindrawings-server "$work/conffiles" || fail "options file is no conffile"
for script in postinst prerm postrm; do
    if [[ ! -x "$work/$script" ]] || ! sh -n "$work/$script"; then
        fail "$script: not an executable sh script"
    fi
done

echo "== unpacked"
root="$work/root"
dpkg -x "$app_deb" "$root"
dpkg -x "$server_deb" "$root"
# No file may point into the build tree.
if grep -rlF "$build_dir" "$root" >"$work/pointing"; then
    fail "files naming the build tree: $(tr '\n' ' ' <"$work/pointing")"
fi
for binary in "$root"/usr/bin/*; do
    name=$(basename "$binary")
    if readelf -d "$binary" | grep -E 'RPATH|RUNPATH'; then fail "$name has an RPATH or RUNPATH"; fi
    # Every library from the system's own folders; none of the project's.
    env -u LD_LIBRARY_PATH ldd "$binary" >"$work/ldd" || fail "ldd $name"
    if grep -E 'not found' "$work/ldd"; then fail "$name: libraries not found"; fi
    if awk '$2 == "=>" && $3 !~ /^\/(usr\/)?lib\// {print; bad=1} END {exit !bad}' "$work/ldd"; then
        fail "$name loads libraries from outside the system's folders"
    fi
done

echo "== desktop entry and AppStream"
desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli validate"
grep -qx 'MimeType=application/pdf;image/png;image/jpeg;' "$desktop" || fail "MimeType"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ "$exec_line" == *' %U' ]] || fail "Exec takes no URLs: $exec_line"
[[ -x "$root/usr/bin/${exec_line%% *}" ]] || fail "Exec names no packaged program: $exec_line"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f "$root$icons/scalable/apps/$icon.svg" ]] || fail "no icon named $icon"

echo "== service"
unit="$root/lib/systemd/system/kestrindrawings-server.service"
for line in 'After=network-online.target' 'Wants=network-online.target' 'Restart=on-failure' \
    'NoNewPrivileges=yes' 'PrivateTmp=yes' 'ProtectSystem=strict' 'ProtectHome=yes' \
    'DynamicUser=yes' 'StateDirectory=kestrindrawings-server' \
    'ReadWritePaths=/var/lib/kestrindrawings-server' \
    'EnvironmentFile=-/etc/default/kestrindrawings-server' 'LimitNOFILE=65536'; do
    grep -qxF "$line" "$unit" || fail "unit lacks $line"
done
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[[ -x "$root${exec_start%% *}" ]] || fail "ExecStart names no packaged program: $exec_start"
# shellcheck disable=SC2016 # the variable is systemd's to expand
[[ "$exec_start" == *'--data /var/lib/kestrindrawings-server'*'$KESTRIN_SERVER_OPTIONS'* ]] ||
    fail "ExecStart: $exec_start"
grep -q '^KESTRIN_SERVER_OPTIONS=' "$root/etc/default/kestrindrawings-server" ||
    fail "the options file sets no KESTRIN_SERVER_OPTIONS"
# Every limit an administrator is likely to change is described there.
for option in --listen --port --max-body-bytes --max-upload-bytes; do
    grep -q -- "^#   $option " "$root/etc/default/kestrindrawings-server" ||
        fail "the options file does not describe $option"
done
if command -v systemd-analyze >/dev/null; then
    # Only the unit's own findings count: the host may lack the packaged binary's path.
    systemd-analyze verify "$unit" >"$work/verify" 2>&1 || true
    if grep -v 'kestrin-devserver is not executable' "$work/verify"; then
        fail "systemd-analyze verify"
    fi
else
    echo "(systemd-analyze is not installed: the unit's syntax is not checked)"
fi

echo "== the unpacked programs run"
unset LD_LIBRARY_PATH
# runs NAME EXPECTED [ENV=VALUE...] ARGUMENTS...: the packaged NAME exits 0 and prints EXPECTED.
runs() {
    local name=$1 expected=$2
    shift 2
    if ! env "$@" >"$work/out.txt" 2>&1 || ! grep -qF -- "$expected" "$work/out.txt"; then
        cat "$work/out.txt"
        fail "$name did not run from the unpacked root"
    fi
}
runs "kestrin --help" 'usage: kestrin COMMAND' "$root/usr/bin/kestrin" --help
runs "kestrin inspect" '"pages"' "$root/usr/bin/kestrin" inspect \
    "$(dirname "$0")/../fixtures/documents/two-pages.json"
runs "kestrin-devserver --help" '--data DIR' "$root/usr/bin/kestrin-devserver" --help
runs "kestrindrawings --help" 'Usage: kestrindrawings' QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/kestrindrawings" --help

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "OK: $(basename "$app_deb") $(du -k "$app_deb" | cut -f1) KiB," \
    "$(basename "$server_deb") $(du -k "$server_deb" | cut -f1) KiB"
