# Sourced by the smoke tests. `require_tools TOOL...` ends the test as skipped (exit status 77,
# the tests' SKIP_RETURN_CODE) with a message when a tool it needs is not installed.
require_tools() {
    local missing=() tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "SKIP: not installed: ${missing[*]} (./scripts/test.sh installs what the tests need)"
        exit 77
    fi
}
