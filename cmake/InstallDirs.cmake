# Where `make install` puts the documentation, below the prefix: the README and
# the two example stations. Read by the install rules and by the uninstall.
set(STATION_DOC_DIR share/doc/mirvalo-orvela)
