# The Debian packages Lumivortex needs, in one place, by what they are for.
# scripts/setup sources this file.

# Building and running: the compiler, Allegro 4 with its PNG and JPEG
# readers, Xlib, GTK 3 with layer-shell, Wayland's protocols, Highway, EGL
# and OpenGL ES through libepoxy (the GPU's drawing).
BUILD_PACKAGES=(
  build-essential cmake pkg-config
  liballegro4-dev libloadpng4-dev libjpgalleg4-dev libpng-dev zlib1g-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxss-dev libgtk-3-dev libglib2.0-dev-bin
  libgtk-layer-shell-dev libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols
  libhwy-dev
  libegl-dev libgles-dev libepoxy-dev
)

# Running without a display: a private X server, a key press and a screenshot.
HEADLESS_PACKAGES=(
  xvfb xdotool imagemagick
)

# Making the Debian package (scripts/package).
PACKAGING_PACKAGES=(
  dpkg-dev file fakeroot
)

# The test rig: GoogleTest and Google Benchmark, X servers and their tools,
# the compositors and screen savers the end-to-end tests drive, AT-SPI for
# the screen-reader test, the sanitizers, valgrind, the packaging checks, and
# Mesa's EGL with its software driver for the GPU's tests on Xvfb.
TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev
  xvfb xserver-xephyr xauth xdotool x11-utils x11-apps x11-xserver-utils imagemagick xrestop
  python3-pyatspi at-spi2-core dbus-daemon libglib2.0-bin
  sway grim wtype xwayland weston mutter kwin-wayland mate-screensaver
  clang libclang-rt-14-dev valgrind
  libegl-mesa0 libgl1-mesa-dri
  "${PACKAGING_PACKAGES[@]}" man-db appstream desktop-file-utils
)
