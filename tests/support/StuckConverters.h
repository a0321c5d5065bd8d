#pragma once

#include <QByteArray>
#include <QString>

// Stand-in converters that hold a run up, for the tests of a run that goes while they are at work
// (its window closed, the run destroyed). Each logs "<pid> <source name>" to the pid log. For a
// source whose name starts with "piped", it hands over a copy of the template AIFF as its result,
// puts a named pipe in its source's place and ends well: the commit that follows waits to read the
// source, for ever, as nothing writes to the pipe. For any other source, it runs the shell code
// onTerm ("trap '' TERM" ignores the request to end), writes a partial result and never ends by
// itself.
QByteArray stuckConverterScript(const QString& pidLog, const QString& templateAiff,
                                const QString& onTerm);

// Whether the stuck converters of count sources in the folder are all in place: each has begun
// its result, and the piped ones have ended and been reaped by the run, their commits under way.
bool stuckConvertersInPlace(const QString& folder, const QString& pidLog, int count);

// Whether the process is gone: ended and reaped.
bool processGone(const QString& pid);
