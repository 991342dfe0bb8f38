#pragma once
// The most characters a user may type or paste into a multi-line box. What goes beyond the limit
// is cut from the end of what was just inserted, so a paste fills the box up to its limit. Texts
// the program writes itself are not limited (as a Windows edit's limit binds the user only).
#include <QObject>
#include <QPointer>
#include <string>

class QPlainTextEdit;

namespace svk {

class TextLimit : public QObject {
    Q_OBJECT
public:
    // Installs the limit on the box; the object lives as a child of the box.
    TextLimit(QPlainTextEdit* box, int limit);

    int limit() const { return limit_; }
    // Characters in the box (line breaks count one each), without converting the text.
    static int length(const QPlainTextEdit* box);

    // While a Suspend lives, changes are the program's and pass unlimited.
    class Suspend {
    public:
        explicit Suspend(TextLimit* limit);
        ~Suspend();
        Suspend(const Suspend&) = delete;
        Suspend& operator=(const Suspend&) = delete;

    private:
        QPointer<TextLimit> limit_;
    };

signals:
    // An insertion of more than one character lost its last `characters` to the limit.
    void pasteCut(int characters);

private:
    void onContentsChange(int position, int removed, int added);
    void enforce();

    QPlainTextEdit* box_;
    int limit_;
    int suspended_ = 0;
    bool enforcing_ = false;
    int lastInsertEnd_ = -1;  // end of the latest insertion, -1 when none is pending
    int lastInsertLength_ = 0;
};

// What the page says after a paste was cut at the box's limit.
std::string pasteCutText(int limit, int characters);

}  // namespace svk
