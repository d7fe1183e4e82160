# Keeps the process that builds the card busy until it ends (or the step's
# time limit ends it): it follows the script, whose path it names.
exec tail -f "$3"
