#!/usr/bin/env bash
# Two builds of the game measured in the same moments, in hidden windows on the software GL
# driver: CPU of the untouched main screen, threads, memory idle and through volleys, and the
# start to the first drawn frame. Usage: bench/window/side_by_side.sh OLD_BINARY NEW_BINARY
set -u
old="$1"; new="$2"
here="$(cd "$(dirname "$0")" && pwd)"
shim="$(mktemp -d)/first_frame_shim.so"
cc -O2 -shared -fPIC "$here/first_frame_shim.c" -o "$shim" -ldl
volley="$(mktemp)"
python3 - "$volley" <<'PY'
import sys
lines = ['0 grant-missile 1001', '0 grant-missile 1002', '0 grant-missile 1003', '0 add-buff 3003']
t = 8.5
for i in range(12):
    lines.append(f'{t:.2f} hold 270 480 4.6'); t += 5.0
    for k in range(6): lines.append(f'{t:.2f} tap {100 + k * 60} {400 + k * 20}'); t += 0.15
open(sys.argv[1], 'w').write('\n'.join(lines) + '\n')
PY
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
tick=$(getconf CLK_TCK)
cpu() { awk '{print $14+$15}' /proc/$1/stat; }
st() { awk -v k="$2" '$1==k":"{print int($2/1024)}' /proc/$1/status; }
echo "== window, untouched main screen: CPU between 12 s and 32 s (both running at once)"
for round in 1 2 3; do
  d1=$(mktemp -d); d2=$(mktemp -d)
  "$old" --data-dir $d1 --seconds 40 >/dev/null 2>&1 & p1=$!
  "$new" --data-dir $d2 --seconds 40 >/dev/null 2>&1 & p2=$!
  sleep 1; f1=$(st $p1 VmHWM); f2=$(st $p2 VmHWM)
  sleep 11; a1=$(cpu $p1); a2=$(cpu $p2); t0=$(date +%s.%N); r1=$(st $p1 VmRSS); r2=$(st $p2 VmRSS); th1=$(awk '/Threads/{print $2}' /proc/$p1/status); th2=$(awk '/Threads/{print $2}' /proc/$p2/status)
  sleep 20; b1=$(cpu $p1); b2=$(cpu $p2); t1=$(date +%s.%N); h1=$(st $p1 VmHWM); h2=$(st $p2 VmHWM)
  kill $p1 $p2; wait $p1 $p2 2>/dev/null
  c1=$(echo "($b1-$a1)/$tick/($t1-$t0)*100" | bc -l); c2=$(echo "($b2-$a2)/$tick/($t1-$t0)*100" | bc -l)
  printf "round %d  old: %.0f%% of a core, %s threads, HWM@1s %s MB, RSS idle %s MB, HWM %s MB | new: %.0f%%, %s threads, HWM@1s %s MB, RSS idle %s MB, HWM %s MB\n" $round $c1 $th1 $f1 $r1 $h1 $c2 $th2 $f2 $r2 $h2
  rm -rf $d1 $d2
done
echo "== window, volleys (script $volley): peak memory at 38 s"
d1=$(mktemp -d); d2=$(mktemp -d)
"$old" --debug --data-dir $d1 --script $volley --seconds 45 >/dev/null 2>&1 & p1=$!
"$new" --debug --data-dir $d2 --script $volley --seconds 45 >/dev/null 2>&1 & p2=$!
sleep 38; echo "old HWM $(st $p1 VmHWM) MB | new HWM $(st $p2 VmHWM) MB"; kill $p1 $p2; wait $p1 $p2 2>/dev/null
echo "== start to the first drawn frame (ms, 5 runs each, alternating)"
for i in 1 2 3 4 5; do for b in "$old" "$new"; do d=$(mktemp -d); LD_PRELOAD=$shim "$b" --data-dir $d --seconds 0.3 2>&1 | grep FIRSTFRAME | awk -v b=$([ "$b" = "$old" ] && echo old || echo new) '{print b, $2}'; rm -rf $d; done; done | sort | awk '{a[$1]=a[$1]" "$2} END{for(k in a) print k":"a[k]}'
