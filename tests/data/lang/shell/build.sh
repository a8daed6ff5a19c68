# tallyfox: type=601 total=11 code=7 comment=5 mixed=2 blank=1
set -eu

count=$#
name=${1#prefix}
len=${#name}
echo "building $name" # say so
make all	# tab before the hash
url=http://example.com/#top
# a full-line comment
	# an indented comment
