#!/usr/bin/env tclsh
# Reads an engine's reply to "uci" with Scid's own option parser and says
# which control Scid's engine dialog would build for each option.
#
#   tclsh tools/check/scid-options.tcl ENGINE [SCID_UCI_TCL]
#
# SCID_UCI_TCL is Scid's tcl/tools/uci.tcl (default: where Debian's scid
# installs it). The parsing loop of its ::uci::uciConfigWin is taken from
# that file and run on each "option" line twice: as the engine wrote it, and
# trimmed, as Scid's dialog reader (::uci::readUCI) passes it on.
set engine [lindex $argv 0]
set source [expr {[llength $argv] > 1 ? [lindex $argv 1] : "/usr/share/scid/tcl/tools/uci.tcl"}]

set f [open $source]
set text [read $f]
close $f
# The loop that fills elt() from the words of one option line.
set start [string first "            set length \[llength \$data\]\n            # parse one option" $text]
set end [string first "\n            \}\n" $text [string first "if {\$t == \"var\"}" $text $start]]
if {$start < 0 || $end < 0} { puts "parsing loop not found in $source"; exit 2 }
set loop [string range $text $start [expr {$end + 15}]]
set optionToken {name type default min max var }
proc parse {opt} {
    global optionToken loop
    array set elt {name "" type "" default "" min "" max "" var ""}
    set data [split $opt]
    eval $loop
    return [array get elt]
}

set pipe [open "| [list $engine]" r+]
puts $pipe "uci"
flush $pipe
set lines {}
while {[gets $pipe line] >= 0} {
    if {$line eq "uciok"} break
    if {[string first "option name" $line] == 0} { lappend lines $line }
}
puts $pipe "quit"
flush $pipe
close $pipe

set controls {check checkbutton spin spinbox combo combobox button button string entry}
foreach {how transform} {"as written" {} "trimmed (Scid's dialog)" {string trim}} {
    puts "== lines $how"
    foreach line $lines {
        set l [expr {$transform eq "" ? $line : [{*}$transform $line]}]
        array set elt [parse $l]
        set control [expr {[dict exists $controls $elt(type)] ? [dict get $controls $elt(type)] : "NONE (unknown type)"}]
        if {$elt(type) eq "check"} {
            set state [expr {$elt(default) eq "true" ? "on" : $elt(default) eq "false" ? "off" : "NEITHER (default not true/false)"}]
            append control ", " $state
        }
        puts [format "  %-20s type \"%s\" default \"%s\" -> %s" $elt(name) $elt(type) $elt(default) $control]
    }
}
