# Sourced by ./run and ./test: installs, with apt-get, the Debian packages
# named in its arguments that are not installed yet.
knjiga_install() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# libzint-dev: the PDF417 barcode of the HUB-3A slip; libxml2-dev: SEPA
# batches and e-invoices written, bank statements and e-invoices read;
# libpq-dev: the books on a PostgreSQL server.
KNJIGA_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libncurses-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core
                       libxml2-dev libpq-dev libzint-dev)
# locales: localedef, with which ./test makes its comma-decimal locale.
# libxml2-utils, libsaxonhe-java, default-jre-headless: xmllint and Saxon-HE
# validate the e-invoices against the tax administration's schema and rules;
# xmllint also the batches and statements against the ISO 20022 schemas.
# postgresql: initdb and pg_ctl for the throwaway server of the tests.
# libzxing-dev: the tests read the HUB-3A slip's barcode back.
KNJIGA_TEST_PACKAGES=(libgtest-dev clang libclang-rt-dev libsqlite3-dev tmux poppler-utils sqlite3 locales
                      libxml2-utils libsaxonhe-java default-jre-headless postgresql libzxing-dev)
