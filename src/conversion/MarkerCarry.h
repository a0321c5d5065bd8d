#pragma once

#include <QString>
#include <QStringList>

// Carries a source's cue points and loops into its AIFF result, after its tags: a MARK chunk with
// one marker per cue point (its label as the name, "Marker N" where it has none) and, where the
// source has loops, an INST chunk with the base note, detune, ranges and gain, its first two
// loops that AIFF can play as the sustain and the release loop, each between two markers added
// for it. The sound data is not touched. Returns the warnings: the loops AIFF has no place for,
// or why the markers could not be written; each said once.
QStringList CarryMarkers(const QString& source, const QString& aiff);
