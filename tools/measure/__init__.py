"""Measurements of the engine: speed, threads, reply time and the clock, the
test suite, game records, the win/draw/loss fit and the figures of reports/."""
