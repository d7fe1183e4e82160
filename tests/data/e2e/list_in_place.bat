# After the last card: the card files already under their own names, once
# card 30's file has had time to be written.
[ "$1" = 40 ] || exit 0
for i in $(seq 50); do [ -e threads_30.png ] && break; sleep 0.1; done
ls > in_place.txt
exit 0
