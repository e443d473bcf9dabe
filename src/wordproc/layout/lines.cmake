# Line layout: the per-line protocol and its state, filling a line, the break rules, cell
# measurement and line metrics, placement and wrap around objects, alignment, forced breaks and
# character measuring, with the least of page layout that it needs.
