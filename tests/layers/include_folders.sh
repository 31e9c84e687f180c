#!/usr/bin/env bash
# Every quoted include of src/ names a header through a folder its layer may
# see. The compiler looks for a quoted include beside the including file
# before it looks in the layer's view, so "../ui/screen.h" from catalogue/
# would compile, and so would a folder below the file's own; the views alone
# cannot stop either. This reads the includes themselves:
#   - no quoted include climbs with "../";
#   - a quoted include names the folder of its header, and that folder is
#     one the layer's view holds
#     (LAYERS_DIR/LAYER, LAYER being the file's first folder under src/).
# Files directly in src/ (the programs' mains) see the views given for them
# as NAME=VIEW[,VIEW...] (VIEW a layer's name); -NAME leaves out a folder or
# file of src/ that this build does not make (the window without SDL2).
#   include_folders.sh SRC_DIR LAYERS_DIR [NAME=VIEW[,VIEW...] | -NAME]...
set -u
src=$1
layers=$(cd "$2" && pwd) || exit 2
shift 2
declare -A program_views=() left_out=()
for arg in "$@"; do
  case $arg in
    -*) left_out[${arg#-}]=1 ;;
    *=*) program_views[${arg%%=*}]=${arg#*=} ;;
    *) echo "unknown argument $arg"; exit 2 ;;
  esac
done

# sees VIEW FOLDER: true when the view of layer VIEW holds FOLDER.
sees() { [ -e "$layers/$1/$2" ]; }

status=0
cd "$src" || exit 2
while IFS= read -r file; do
  file=${file#./}
  [ -n "${left_out[${file%%/*}]:-}" ] && continue
  if [[ $file == */* ]]; then
    layer=${file%%/*}
    views=$layer
    if [ ! -d "$layers/$layer" ]; then
      echo "$file: src/$layer is not a layer (no view $layers/$layer)"
      status=1
      continue
    fi
  else
    views=${program_views[$file]:-}
    if [ -z "$views" ]; then
      echo "$file: no views given for this file directly in src/"
      status=1
      continue
    fi
  fi
  while IFS= read -r hit; do
    line=${hit%%:*}
    header=${hit#*:}
    header=${header#*\"}
    header=${header%%\"*}
    if [[ $header == ../* || $header == */../* ]]; then
      echo "$file:$line: includes \"$header\" by climbing out of its folder"
      status=1
      continue
    fi
    if [[ $header != */* ]]; then
      echo "$file:$line: includes \"$header\" without the folder it is in"
      status=1
      continue
    fi
    folder=${header%%/*}
    found=no
    IFS=',' read -ra each <<<"$views"
    for view in "${each[@]}"; do
      if sees "$view" "$folder"; then found=yes; break; fi
    done
    if [ $found = no ]; then
      echo "$file:$line: includes \"$header\", but ${views//,/ and } may not see folder $folder"
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
[ $status = 0 ] && echo "every quoted include of $src names a folder its layer sees"
exit $status
