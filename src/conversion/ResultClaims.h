#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>

#include "paths/FileAttributes.h"

// Keeps the results of one run off the files the user gave it and off each other. A result may
// not replace any listed source, found by its exact path or, where the file exists, as the same
// file on disk (a link or another name of it); and two rows may not write the same result,
// found by its exact path or as the same name in the same folder on disk.
class ResultClaims {
public:
    // The sources listed when the run started.
    explicit ResultClaims(const QStringList& sources);

    // Whether the row of this source may write the result: the empty text, and the result is
    // its from now on; otherwise why not.
    QString claim(const QString& source, const QString& result);

private:
    QHash<QString, QString> sourceTexts_;
    std::map<FileIdentity, QString> sourceFiles_;
    QHash<QString, QString> claimedTexts_;
    std::map<std::pair<FileIdentity, QString>, QString> claimedNames_;
};
