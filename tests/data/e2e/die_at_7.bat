# Ends the copy of the program that builds card 7.
[ "$1" = 7 ] && kill -9 $PPID
exit 0
