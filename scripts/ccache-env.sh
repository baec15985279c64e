# Sourced by the build and test scripts: compiler-cache settings that let a clean clone in any
# folder reuse what an earlier clone compiled. Paths below the checkout are hashed relative to it,
# and the build folder's own path is left out of the hash.
root="${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
