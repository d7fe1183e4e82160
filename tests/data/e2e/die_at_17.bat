# Ends the copy of the program that builds card 17.
[ "$1" = 17 ] && kill -9 $PPID
exit 0
