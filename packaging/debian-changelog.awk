# Writes CHANGELOG.md in the form Debian's tools read a package's changelog in (apt-listchanges
# shows the entries newer than the installed version; lintian checks it): an entry per
# "## VERSION (YYYY-MM-DD)" heading, its paragraphs and "- " items indented and wrapped within 80
# columns, items marked "*", and a closing line with the maintainer and the date.
#   awk -v package=NAME -v maintainer='NAME <ADDRESS>' -f debian-changelog.awk CHANGELOG.md

BEGIN {
  WIDTH = 80
  split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", MONTHS, " ")
  split("Sun Mon Tue Wed Thu Fri Sat", DAYS, " ")
  # Month offsets for the day of the week (Sakamoto's method).
  split("0 3 2 5 0 3 5 1 4 6 2 4", OFFSETS, " ")
}

# The date as in a mail header, at midnight UTC.
function mail_date(iso,    part, y, m, d, yy) {
  split(iso, part, "-")
  y = part[1] + 0
  m = part[2] + 0
  d = part[3] + 0
  yy = m < 3 ? y - 1 : y
  return sprintf("%s, %02d %s %04d 00:00:00 +0000",
                 DAYS[(yy + int(yy / 4) - int(yy / 100) + int(yy / 400) + OFFSETS[m] + d) % 7 + 1],
                 d, MONTHS[m], y)
}

# Prints the block gathered so far, filled to the width: its first line after `lead`, the others
# after `indent`.
function flush(    n, i, word, line, fresh) {
  if (block == "") return
  if (gap && printed) print ""
  n = split(block, word, " ")
  line = lead
  fresh = 1
  for (i = 1; i <= n; i++) {
    if (!fresh && length(line) + 1 + length(word[i]) > WIDTH) {
      print line
      line = indent
      fresh = 1
    }
    line = line (fresh ? "" : " ") word[i]
    fresh = 0
  }
  print line
  block = ""
  gap = 0
  printed = 1
}

function close_entry() {
  flush()
  if (date != "") print "\n -- " maintainer "  " mail_date(date)
}

/^## / {
  close_entry()
  if (!match($0, /^## [^ ]+ \([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)$/)) {
    print "debian-changelog.awk: line " NR ": not \"## VERSION (YYYY-MM-DD)\": " $0 > "/dev/stderr"
    failed = 1
    exit 1
  }
  version = $2
  date = substr($3, 2, 10)
  if (entries++) print ""
  print package " (" version ") unstable; urgency=medium"
  print ""
  printed = 0
  gap = 0
  next
}

# Anything before the first entry (the title) is not part of one.
date == "" { next }

/^[ \t]*$/ { flush(); gap = 1; next }

/^- / {
  flush()
  lead = "  * "
  indent = "    "
  block = substr($0, 3)
  next
}

# A continuation line goes on with the item or paragraph it follows; any other line starts a
# paragraph.
/^[ \t]/ || block != "" { block = block " " $0; next }

{
  lead = "  "
  indent = "  "
  block = $0
}

END {
  if (failed) exit 1
  close_entry()
}
