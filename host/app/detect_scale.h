#pragma once

// pesagem_host --detect-scale PORT [--detect-seconds N]: reads what the scale on PORT sends for a
// few seconds and prints the indicator format that explains it with the parametrization to set, or
// says that none does. PORT is a serial device or port name (COM3, /dev/ttyUSB0; "@RATE" after it
// sets the baud rate, 9600 unless given) or host:port of a network scale.

// Whether the command line asks for the detection.
bool isDetectScaleCommand(int argc, char** argv);
// Runs it; returns the exit code: 0 a format was found, 1 none (or the port could not be read).
int runDetectScale(int argc, char** argv);
const char* detectScaleUsage();
