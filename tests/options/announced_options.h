// The option lines of the reply to "uci", as the tests of this folder expect
// them byte for byte: each ends at its last word, since some GUIs (Scid)
// read a type or a default up to the end of the line.
#pragma once
#include <string>

#include "search/tt.h"

// The Hash maximum depends on the address space of the build.
inline const std::string AnnouncedOptions =
    "option name Hash type spin default 16 min 8 max " + std::to_string(TranspositionMaxMegabytes) + "\n"
    "option name Clear Hash type button\n"
    "option name Threads type spin default 1 min 1 max 256\n"
    "option name MultiPV type spin default 1 min 1 max 16\n"
    "option name Ponder type check default false\n"
    "option name Rate of play type combo default normal var slow var normal var fast\n"
    "option name Move Overhead type spin default 100 min 0 max 5000\n"
    "option name UCI_Chess960 type check default false\n"
    "option name UCI_ShowCurrLine type check default false\n"
    "option name UCI_ShowWDL type check default false\n"
    "option name UCI_EngineAbout type string default Tovrik by Tarvish Lemuan\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin default 1500 min 1000 max 2600\n"
    "option name EvalFile type string default Parameters.txt\n"
    "option name Piece Squares type spin default 100 min 0 max 200\n"
    "option name Mobility type spin default 100 min 0 max 200\n"
    "option name King Attack type spin default 100 min 0 max 200\n"
    "option name Shelter and Storm type spin default 100 min 0 max 200\n"
    "option name Pawn Structure type spin default 100 min 0 max 200\n"
    "option name Passed Pawns type spin default 100 min 0 max 200\n"
    "option name Rooks and Queens type spin default 100 min 0 max 200\n"
    "option name Minor Pieces type spin default 100 min 0 max 200\n"
    "option name Endgame King type spin default 100 min 0 max 200\n";
