#!/bin/sh
# Times listconv over a large generated listing against grep -c for the same recognised starts.
# Usage: bench_listconv.sh LISTCONV [SIZE_MB] [WORK_DIR]
set -eu

listconv=${1:?usage: bench_listconv.sh LISTCONV [SIZE_MB] [WORK_DIR]}
size_mb=${2:-200}
work=${3:-$(mktemp -d)}
runs=${RUNS:-5}
mkdir -p "$work"
export LC_ALL=C

# kind, listconv keys, grep pattern (extended) for the same starts, line generator
gen() {
    awk -v kind="$1" -v bytes=$(( size_mb * 1024 * 1024 )) 'BEGIN {
        n = 0; total = 0
        while (total < bytes) {
            n++
            if (kind == "keil_c") {
                if (n % 4 == 0)      l = "*** ERROR C202 IN LINE " n " OF MAIN.C: '\''count'\'': undefined identifier"
                else if (n % 4 == 2) l = "*** WARNING C280 IN LINE " n " OF MAIN.C: '\''i'\'': unreferenced local variable"
                else                 l = sprintf("%6d   1        P1 = count + %d;", n, n)
            } else if (kind == "keil_link") {
                if (n % 4 == 0)      l = "*** ERROR L104: MULTIPLE PUBLIC DEFINITIONS"
                else if (n % 4 == 2) l = "*** WARNING L16: UNCALLED SEGMENT, IGNORED FOR OVERLAY PROCESS"
                else                 l = sprintf("    SEGMENT: ?PR?FUNC%d?MAIN", n)
            } else {
                if (n % 4 == 0)      l = "Error[e46]: Undefined external \"f" n "\" referred in main ( main.r51 )"
                else if (n % 4 == 2) l = "Warning[w6]: Type conflict for external/entry \"v" n "\""
                else                 l = sprintf("  %08X   CODE   main%d", n * 4, n)
            }
            printf "%s\r\n", l
            total += length(l) + 2
        }
    }'
}

printf '%-10s %10s %12s %12s %8s\n' kind size_MB listconv_s grep_s ratio
for entry in "keil_c|-KEIL51 -C|^\*\*\* (ERROR|WARNING) " \
            "keil_link|-KEIL51 -LINK|^\*\*\* (FATAL ERROR|ERROR|WARNING) " \
            "iar_link|-IAR -LINK|^(Error|Warning)\["; do
    kind=${entry%%|*}; rest=${entry#*|}; keys=${rest%%|*}; pattern=${rest#*|}
    input="$work/$kind.lst"
    [ -s "$input" ] || gen "$kind" > "$input"
    actual_mb=$(( $(wc -c < "$input") / 1048576 ))
    csv="$work/$kind.csv"
    # grep's count goes to a file: with its output on /dev/null GNU grep stops at the first match.
    hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$csv" \
        -n listconv "$listconv $input $keys $work/$kind.err 99 99" \
        -n grep "grep -c -E '$pattern' $input > $work/$kind.count" > /dev/null
    awk -F, -v kind="$kind" -v mb="$actual_mb" '
        NR > 1 { mean[$1] = $2 }
        END { printf "%-10s %10d %12.3f %12.3f %8.2f\n", kind, mb, mean["listconv"], mean["grep"],
                     mean["listconv"] / mean["grep"] }' "$csv"
done
echo "ratio = listconv / grep (below 1: listconv is faster); means of $runs runs after 1 warm-up"
