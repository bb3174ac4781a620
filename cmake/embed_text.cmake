# Turns a text file into a C++ raw string literal (included by the weights loader).
file(READ ${IN} content)
file(WRITE ${OUT} "R\"TOVRIK_EMBED(${content})TOVRIK_EMBED\"\n")
