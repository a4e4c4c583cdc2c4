#!/bin/sh
# A campaign killed itself (a test's time-out does so) takes the program it
# started with it: a program left running opens its port again and again,
# and the pseudo-terminal behind that name becomes the next simulator's on
# the machine, whose devices it then reads in another campaign's place.
#
#   KampanZabitaSProgramom.sh <kalvort-campaign>
kampan=$1
adresar=$(mktemp -d "${TMPDIR:-/tmp}/kampan-zabita-XXXXXX") || exit 1
domov=$adresar/beh/home

# The program: the process whose environment names the campaign's folder.
program() {
  for p in /proc/[0-9]*; do
    if tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "KALVORT_HOME=$domov"; then
      echo "${p#/proc/}"
      return
    fi
  done
}

# One start that would live a minute before its kill.
"$kampan" --kills 1 --min-ms 60000 --max-ms 60000 --dir "$adresar/beh" >"$adresar/vystup" 2>&1 &
kp=$!
pid=
koniec=$(($(date +%s) + 60))
while [ -z "$pid" ] && [ "$(date +%s)" -lt "$koniec" ] && kill -0 "$kp" 2>/dev/null; do
  sleep 0.2
  pid=$(program)
done
if [ -z "$pid" ]; then
  echo "the campaign started no program within 60 s" >&2
  cat "$adresar/vystup" >&2
  kill -KILL "$kp" 2>/dev/null
  wait "$kp" 2>/dev/null
  rm -rf "$adresar"
  exit 1
fi

kill -KILL "$kp"
wait "$kp" 2>/dev/null
koniec=$(($(date +%s) + 10))
while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$koniec" ]; do sleep 0.1; done
vysledok=0
if kill -0 "$pid" 2>/dev/null && [ "$(program)" = "$pid" ]; then
  echo "the program $pid outlived its killed campaign by 10 s" >&2
  kill -KILL "$pid"
  vysledok=1
fi
rm -rf "$adresar"
exit $vysledok
