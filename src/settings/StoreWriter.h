#pragma once

#include <QString>
#include <optional>

// Writes the settings files on a thread of its own: writing one rewrites the file and flushes it
// to the disk, which can take long while the disk is busy, and must not hold up the window.
// Values are written in the order they are put, those waiting for the same file together; a
// value put again before its turn is written with its last text only.
namespace StoreWriter {

// Queues a value for the file; a failure goes to WriteFailures.
void put(const QString& file, const QString& keyPath, const QString& value);

// The value last put under the key of the file in this run, written yet or not: it stands for
// the rest of the run, even when it could not be written.
std::optional<QString> lastPut(const QString& file, const QString& keyPath);

// Returns once every value put before has been written, or has failed.
void flush();

}  // namespace StoreWriter
