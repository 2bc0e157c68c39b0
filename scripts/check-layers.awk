# Fails when a file includes one from a higher layer, or reaches the host from above platform/.
# Usage: awk -v root=TREE/ -f check-layers.awk FILE...

BEGIN {
    # From the bottom up; folders on one line may include each other.
    count = split("platform;" \
                  "core;" \
                  "files;" \
                  "script;" \
                  "render anim qelSound effects;" \
                  "collision world scene regions cinematic;" \
                  "natives;" \
                  "game;" \
                  "tests sample bench", layers, ";")
    for (level = 1; level <= count; ++level) {
        split(layers[level], folders, " ")
        for (i in folders)
            levelOf[folders[i]] = level
    }
}

function layer(path,    names) {
    split(path, names, "/")
    if ((names[1] "/" names[2]) in levelOf)
        return levelOf[names[1] "/" names[2]]
    return names[1] in levelOf ? levelOf[names[1]] : 0
}

function reject(reason) {
    printf "%s:%d: error: %s: %s\n", FILENAME, FNR, reason, $2
    failed = 1
}

FNR == 1 {
    path = substr(FILENAME, length(root) + 1)
    sub(/^engine\/src\//, "", path)
    own = layer(path)
    shielded = own > levelOf["platform"] && own < levelOf["tests"]
}

/^#include "/ && layer(substr($2, 2)) > own { reject("include points upwards") }
/^#include <.*\.h>/ && shielded { reject("only platform/ includes system headers") }

END { exit failed }
