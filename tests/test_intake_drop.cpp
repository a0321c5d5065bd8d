#include <QtTest>
class S : public QObject {
    Q_OBJECT
};
QTEST_MAIN(S)
#include "test_intake_drop.moc"
