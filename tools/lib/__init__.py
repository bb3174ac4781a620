"""What the Python tools share and nothing runs on its own: the UCI driver
(uci_process) and the SPRT arithmetic (sprt). A tool puts the tools folder on
sys.path and imports from here: from lib.uci_process import UciProcess."""
