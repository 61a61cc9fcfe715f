#!/usr/bin/env bash
# The editors' description files against the plugins as MLT reports them (melt -query): Kdenlive's
# effect and generator files and Shotcut's panel name only parameters the plugins have, with a
# matching type and default, and describe every parameter; the files parse (xmllint, qmllint); and
# the lists draw what they show: speed entry "k" draws vek-preview's frames at speed k, and every
# host-rate entry is a rate of its own (none falls back to the default).
#
# Usage: description_files_test.sh SOURCE_DIR MODULE_DIR PRELOAD VEK_PREVIEW QMLLINT WORK_DIR
#   SOURCE_DIR the project's sources; PRELOAD the sanitizer runtime, or "".
set -euo pipefail
source_dir=$1
MODULES=$2
PRELOAD=$3
preview=$4
qmllint=$5
work=$6
kdenlive_dir=$source_dir/tools/frei0r/kdenlive
shotcut_dir=$source_dir/tools/frei0r/shotcut/vek
. "$(dirname "$0")/melt_env.sh"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"

# "name type default" for each parameter of a service, as melt reports it.
melt_parameters() {
  with_modules melt -query "$1=$2" 2>/dev/null | awk '
    /^  - identifier:/ { if (name != "") print name, type, value; name = ""; type = ""; value = "" }
    /^    title:/ { name = $2 }
    /^    type:/ { type = $2 }
    /^    default:/ { sub(/^    default: */, ""); gsub(/"/, ""); value = $0 }
    END { if (name != "") print name, type, value }'
}

# Kdenlive's colours are 0xRRGGBBAA, melt reports #rrggbb.
melt_colour() { echo "#${1:2:6}" | tr 'A-F' 'a-f'; }

# Which Kdenlive parameter types show which MLT type.
kdenlive_shows() {
  case "$1:$2" in
    color:color | bool:boolean | list:float | list:string | keywords:string | constant:float) return 0 ;;
    *) return 1 ;;
  esac
}

xpath() { xmllint --xpath "$1" "$2"; }

# Speed lists and host-rate lists found on the way, for the render checks below.
speed_lists=$work/speed-lists
rate_lists=$work/rate-lists
: >"$speed_lists"
: >"$rate_lists"

echo "== Kdenlive"
for file in "$kdenlive_dir/frei0r_vek_filter.xml" "$kdenlive_dir/frei0r_vek_source.xml"; do
  name=$(basename "$file")
  if ! xmllint --noout "$file"; then
    fail "$name does not parse"
    continue
  fi
  root=$(xpath 'name(/*)' "$file")
  service=$(xpath 'string(/*/@tag)' "$file")
  [ "$(xpath 'string(/*/@id)' "$file")" = "$service" ] || fail "$name: id and tag differ"
  case "$root" in
    effect) kind=filter ;;
    generator) kind=producer ;;
    *) fail "$name: root element <$root> is neither an effect nor a generator"; continue ;;
  esac
  melt_parameters "$kind" "$service" >"$work/$name.melt"
  [ -s "$work/$name.melt" ] || { fail "$name: melt knows no $kind $service"; continue; }
  [ -n "$(xpath 'string(/*/name)' "$file")" ] || fail "$name: no name"
  [ -n "$(xpath 'string(/*/description)' "$file")" ] || fail "$name: no description"

  count=$(xpath 'count(//parameter)' "$file")
  described=()
  for i in $(seq 1 "$count"); do
    parameter="//parameter[$i]"
    param=$(xpath "string($parameter/@name)" "$file")
    type=$(xpath "string($parameter/@type)" "$file")
    default=$(xpath "string($parameter/@default)" "$file")
    described+=("$param")
    [ -n "$(xpath "string($parameter/name)" "$file")" ] || fail "$name: parameter $param has no label"
    melt_type=""
    melt_default=""
    read -r melt_type melt_default < <(awk -v p="$param" '$1 == p { print $2, $3 }' "$work/$name.melt") || true
    if [ -z "$melt_type" ]; then
      fail "$name: parameter '$param' is not a parameter of $service"
      continue
    fi
    kdenlive_shows "$type" "$melt_type" || fail "$name: $param is a Kdenlive '$type', MLT's is '$melt_type'"
    [ "$type" = color ] && default=$(melt_colour "$default")
    [ "$default" = "$melt_default" ] || fail "$name: $param defaults to '$default', the plugin to '$melt_default'"
    if [ "$type" = list ]; then
      values=$(xpath "string($parameter/@paramlist)" "$file")
      labels=$(xpath "string($parameter/paramlistdisplay)" "$file")
      [ "$(tr ';' '\n' <<<"$values" | wc -l)" -eq "$(tr ',' '\n' <<<"$labels" | wc -l)" ] \
        || fail "$name: $param has $(tr ';' '\n' <<<"$values" | wc -l) values and $(tr ',' '\n' <<<"$labels" | wc -l) labels"
      tr ';' '\n' <<<"$values" | grep -qxF -- "$default" || fail "$name: $param's default '$default' is not in its list"
      case "$param" in
        speed) echo "$name $values $labels" >>"$speed_lists" ;;
        host_rate) echo "$name $values $labels" >>"$rate_lists" ;;
      esac
    fi
  done
  while read -r param _; do
    printf '%s\n' "${described[@]}" | grep -qxF "$param" || fail "$name: the plugin's parameter '$param' is not described"
  done <"$work/$name.melt"
  echo "$name: $count parameters of $service, as melt reports them"
done

echo "== Shotcut"
for qml in "$shotcut_dir/meta.qml" "$shotcut_dir/ui.qml"; do
  "$qmllint" "$qml" || fail "$(basename "$qml") does not parse"
done
[ -s "$shotcut_dir/$(sed -n "s/^ *icon: '\(.*\)'.*/\1/p" "$shotcut_dir/meta.qml")" ] || fail "meta.qml names no icon that exists"
service=$(sed -n "s/^ *mlt_service: '\(.*\)'.*/\1/p" "$shotcut_dir/meta.qml")
melt_parameters filter "$service" >"$work/shotcut.melt"
[ -s "$work/shotcut.melt" ] || fail "meta.qml: melt knows no filter '$service'"
# Every property the panel reads or writes, and the preset's list.
used=$(grep -o -E "filter\.(set|get|getDouble)\('[a-z_]+'" "$shotcut_dir/ui.qml" | sed -E "s/.*\('(.*)'/\1/" | sort -u)
preset=$(sed -n "s/.*defaultParameters: \[\(.*\)\].*/\1/p" "$shotcut_dir/ui.qml" | tr -d "' " | tr ',' '\n' | sort -u)
for param in $used $preset; do
  grep -q "^$param " "$work/shotcut.melt" || fail "ui.qml: '$param' is not a parameter of $service"
done
while read -r param _; do
  grep -qxF "$param" <<<"$used" || fail "ui.qml: the plugin's parameter '$param' has no control"
  grep -qxF "$param" <<<"$preset" || fail "ui.qml: the plugin's parameter '$param' is not in the presets"
done <"$work/shotcut.melt"
rates=$(sed -n "s/.*hostRates: \[\(.*\)\].*/\1/p" "$shotcut_dir/ui.qml" | tr -d "' ")
echo "ui.qml ${rates//,/;} ${rates}" >>"$rate_lists"
echo "ui.qml: $(wc -w <<<"$used") parameters of $service, as melt reports them"

# The lists through the plugin, each entry a clip of a melt playlist. MLT gives the frei0r source
# the time of the frame's place in the playlist, so entry i of clips N frames long shows host
# frames i N to (i + 1) N - 1 at 60 frames a second.
cat >"$work/profile" <<'PROFILE'
description=160x120 at 60 frames a second
frame_rate_num=60
frame_rate_den=1
width=160
height=120
progressive=1
sample_aspect_num=1
sample_aspect_den=1
display_aspect_num=4
display_aspect_den=3
colorspace=601
PROFILE

echo "== speed lists"
clip_frames=31
[ "$(cut -d' ' -f2- "$speed_lists" | sort -u | wc -l)" -eq 1 ] || fail "the Kdenlive files list other speeds: $(cat "$speed_lists")"
read -r _ values labels <"$speed_lists"
IFS=';' read -r -a speed_values <<<"$values"
IFS=',' read -r -a speed_labels <<<"$labels"
clips=()
for value in "${speed_values[@]}"; do clips+=(frei0r.vek_source "speed=$value" "out=$((clip_frames - 1))"); done
melt_frames "$work/speeds.framemd5" -profile "$work/profile" "${clips[@]}"
frame_sums "$work/speeds.framemd5" >"$work/speeds.sums"
for i in "${!speed_labels[@]}"; do
  label=${speed_labels[$i]}
  last=$(((i + 1) * clip_frames))
  "$preview" --seed 10 --speed "$label" --size 160x120 --frames "$last" --out "$work/speed$label/%04d.png" >/dev/null
  png_sums "$work/speed$label" | tail -n "$clip_frames" >"$work/speed$label.sums"
  sed -n "$((last - clip_frames + 1)),${last}p" "$work/speeds.sums" >"$work/speed$label.shown"
  cmp -s "$work/speed$label.sums" "$work/speed$label.shown" \
    || fail "speed entry '$label' (${speed_values[$i]}) does not draw speed $label"
done
echo "${#speed_labels[@]} speed entries checked against vek-preview"

echo "== host-rate lists"
# Each rate alone at one frame a second, 100 seconds in: the common rates' host frames all differ
# there, so a rate the plugin did not take (and replaced by the default, 60) shows as a repeat.
sed -e 's/^frame_rate_num=60/frame_rate_num=1/' -e 's/^description=.*/description=160x120 at 1 frame a second/' \
  "$work/profile" >"$work/profile-1fps"
rate_seconds=100
while read -r name values labels; do
  [ "$values" = "${labels//,/;}" ] || fail "$name: the host rates show as '$labels' but are '$values'"
done <"$rate_lists"
[ "$(cut -d' ' -f2 "$rate_lists" | sort -u | wc -l)" -eq 1 ] || fail "the editors list other host rates: $(cat "$rate_lists")"
read -r _ values _ <"$rate_lists"
IFS=';' read -r -a rate_values <<<"$values"
for value in "${rate_values[@]}"; do
  melt_frames "$work/rate-$value.framemd5" -profile "$work/profile-1fps" frei0r.vek_source "host_rate=$value" speed=1 \
    "out=$rate_seconds"
  frame_sums "$work/rate-$value.framemd5" | tail -n 1
done >"$work/rates.sums"
distinct=$(sort -u "$work/rates.sums" | wc -l)
[ "$distinct" -eq "${#rate_values[@]}" ] || fail "${#rate_values[@]} host rates draw only $distinct different frames"
echo "${#rate_values[@]} host rates checked"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo PASS
