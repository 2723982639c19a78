#!/usr/bin/env bash
# Prints the benchmark table: each figure of the JSON results given, beside its bar from the bars
# file, and whether the figure meets it.
#
#   bench/table.sh BARS RESULT.json...
set -euo pipefail
bars=$1
shift

# One line a figure: benchmark, figure, value, unit ("" for counters), error message.
figures() {
  jq -r '
    def plain: ["name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
                "error_occurred", "error_message", "aggregate_name", "aggregate_unit", "label"];
    .benchmarks[]? | select(.run_type != "aggregate") | . as $run
    | (($run.run_name // $run.name) | sub("/iterations:[0-9]+"; "") | sub("/manual_time"; "") | sub("/real_time"; "")) as $key
    | if $run.error_occurred then [$key, "error", "", "", ($run.error_message // "")]
      else ([$key, "cpu_time", ($run.cpu_time | tostring), $run.time_unit, ""],
            [$key, "real_time", ($run.real_time | tostring), $run.time_unit, ""],
            ($run | to_entries[] | select((.key as $k | plain | index($k)) == null) | select(.value | type == "number")
             | [$key, .key, (.value | tostring), "", ""]))
      end
    | @tsv' "$@"
}

figures "$@" | awk -F'\t' -v bars="$bars" '
function ns(unit) { return unit == "ns" ? 1 : unit == "us" ? 1e3 : unit == "ms" ? 1e6 : unit == "s" ? 1e9 : 0 }
function covers(bench, key) { return key == bench || index(key, bench "/") == 1 }
function show(value, unit) { return sprintf(value >= 1000 ? "%.0f%s" : "%.3g%s", value, unit == "" ? "" : " " unit) }
BEGIN {
  while ((getline line < bars) > 0) {
    if (line ~ /^#/ || line ~ /^[ \t]*$/) continue
    split(line, f, "\t")
    n++; bench[n] = f[1]; fig[n] = f[2]; bar[n] = f[3]; what[n] = f[4]
  }
  print "| benchmark | what | figure | bar | met |"
  print "|---|---|---|---|---|"
}
{
  m++; key[m] = $1; field[m] = $2; value[m] = $3; unit[m] = $4; err[m] = $5
  order[$1] = order[$1] ? order[$1] : m
}
END {
  for (i = 1; i <= n; i++) {
    for (j = 1; j <= m; j++) {
      if (!covers(bench[i], key[j])) continue
      barred[key[j]] = 1
      if (field[j] == "error") {
        if (!told[key[j]]++) printf "| %s | %s | not measured: %s | %s | - |\n", key[j], what[i], err[j], bar[i]
        continue
      }
      if (field[j] != fig[i]) continue
      if (bar[i] == "-") {
        printf "| %s | %s | %s | - | - |\n", key[j], what[i], show(value[j], unit[j])
        continue
      }
      split(bar[i], b, " ")
      v = value[j] + 0
      if (unit[j] != "" && ns(b[3]) > 0) v = v * ns(unit[j]) / ns(b[3])
      met = (b[1] == "<=") ? (v <= b[2] + 0) : (v >= b[2] + 0)
      printf "| %s | %s | %s | %s %s %s | %s |\n", key[j], what[i], show(v, b[3]), b[1], b[2], b[3], met ? "yes" : "NO"
    }
  }
  # Figures of benchmarks the bars file does not know yet.
  for (j = 1; j <= m; j++) {
    if (barred[key[j]]) continue
    if (field[j] == "error") printf "| %s | | not measured: %s | - | - |\n", key[j], err[j]
    else if (field[j] == "cpu_time") printf "| %s | | %s | - | - |\n", key[j], show(value[j], unit[j])
  }
}'
