# The README that the packages ship, from README.md: its opening and the
# sections about using the programs and their files; not the sections about
# building, releasing and measuring them, nor any paragraph that points to
# HACKING.md, which no package holds. Reads paragraphs (blank-line separated).
BEGIN {
    RS = ""
    ORS = "\n\n"
    split("tesmcon, the console maker|tesmwin, the window|The file|Behaviour kept on purpose",
          names, "|")
    for (i in names) {
        kept[names[i]] = 1
    }
    shown = 1  # the opening, before the first section
}
/^## / {
    shown = (substr($0, 4) in kept)
}
shown && !/HACKING\.md/
