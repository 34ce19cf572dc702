#pragma once

#include <window/widgets/PressAnnouncement.h>

#include <form/ZoomControl.h>

#include <QFont>
#include <QWidget>

#include <cstddef>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace form {
struct SteppingView;
}

namespace window {

// «Ход выполнения»: a window of its own beside the form window that shows a press run step by
// step, as the form's SteppingControl puts it into words: the last step's sentence, the
// fifteen elements with the current one marked, the variables, the exercise's lines with the
// current one marked and every sentence of the run so far. All of it is Qt's own widgets, so a
// screen reader reads each part as it reads any table or list. It decides nothing: its buttons
// and keys ask, and the form window answers with a new view to show.
//
// It zooms with Ctrl and plus, minus or 0 as the form window does, on its own steps, and is
// made only when stepping first starts.
class SteppingWindow final : public QWidget {
    Q_OBJECT

public:
    // Owned by, and kept above, `owner`, whose place and size it never changes.
    explicit SteppingWindow(QWidget& owner);

    void showView(const form::SteppingView& view, bool showing, const QString& pace);
    [[nodiscard]] PressAnnouncement& announcement() { return m_announcement; }
    [[nodiscard]] int zoom() const { return m_zoomControl.zoom(); }
    // Placed beside the owner where the owner's screen has room: right of it, else left of it,
    // else where the window system puts it.
    void placeBesideOwner();

signals:
    void stepAsked();
    void finishAsked();
    void showingAsked(bool on);
    void slowerAsked();
    void fasterAsked();
    // The user closed the window; it is only hidden, and comes back with the next step.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyZoom(int percent);
    void sizeColumns();
    [[nodiscard]] bool fitsScreen(int percent) const;
    void showHistory(const form::SteppingView& view);

    QWidget& m_owner;
    QLabel* m_sentence;
    QTableWidget* m_elements;
    QTableWidget* m_variables;
    QListWidget* m_algorithm;
    QListWidget* m_history;
    QPushButton* m_step;
    QPushButton* m_finish;
    QPushButton* m_show;
    QLabel* m_pace;
    // What is shown, for the zoom to show again at its size; the view is the control's.
    struct Shown {
        const form::SteppingView* view = nullptr;
        bool showing = false;
        QString pace;
    } m_shown;
    QFont m_normalFont;
    bool m_fitted = false; // the lists and tables are sized for the text as it is
    form::ZoomControl m_zoomControl;
    PressAnnouncement m_announcement;
};

} // namespace window
