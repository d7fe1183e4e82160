# Sourced by the scripts that check Plyvane in a clean Debian 12 root
# (check-package.sh, check-fresh.sh): makes the root with debootstrap (minbase)
# from the Debian mirror this machine's apt uses, mounts what programs inside
# need and takes it all down again on exit. Needs root.
#
# debian_root_start: sets $root and starts debootstrap in the background
# ($bootstrap is its job); debian_root_ready waits for it and mounts /proc,
# /dev/pts and /dev/shm. The root is removed on exit unless PLYVANE_KEEP_ROOT=1;
# a script adds its own jobs to stop on exit to $root_jobs.

# Stops the script unless it runs as root, which debootstrap and chroot need.
debian_root_require() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1: run as root (debootstrap and chroot need it)" >&2
    exit 1
  fi
}

debian_root_start() {
  local sources
  sources=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  mirror=$(grep -oE 'https?://[^ ]+/debian/?( |$)' <<<"$sources" | head -1 | xargs)
  security=$(grep -oE 'https?://[^ ]+/debian-security/?( |$)' <<<"$sources" | head -1 | xargs)
  mirror=${mirror:-http://deb.debian.org/debian}
  security=${security:-http://deb.debian.org/debian-security}

  root=$(mktemp -d "${TMPDIR:-/tmp}/plyvane-check-root.XXXXXX")
  # The root's "/": open to the ordinary users inside (mktemp made it 0700).
  chmod 0755 "$root"
  trap debian_root_cleanup EXIT
  echo "== debootstrap bookworm from $mirror"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 &
  bootstrap=$!
  root_jobs="$bootstrap"
}

debian_root_ready() {
  wait "$bootstrap" || {
    cat "$root.log"
    exit 1
  }
  rm -f "$root.log"
  cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
  mount -t proc proc "$root/proc"
  mount -t devpts devpts "$root/dev/pts"
  mkdir -p "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/dev/shm"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

# A command as root inside, with nothing of this machine's environment.
in_root() {
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive "$@"
}

debian_root_cleanup() {
  local job m
  for job in ${root_jobs:-}; do
    if kill "$job" 2>/dev/null; then wait "$job" 2>/dev/null || true; fi
  done
  # Whatever still runs inside (a test's helper) would hold the mounts.
  for m in "$root/dev/shm" "$root/dev/pts" "$root/proc"; do
    mountpoint -q "$m" && { umount "$m" || umount -l "$m"; }
  done
  if [ "${PLYVANE_KEEP_ROOT:-0}" = 1 ]; then
    echo "the root stays in $root"
  else
    # The root and the files its scripts keep beside it ("$root.log", ...).
    rm -rf "$root" "$root".*
  fi
}
