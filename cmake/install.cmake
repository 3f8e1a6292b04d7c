# Installation and the CMake package; see the README's "Installing".
