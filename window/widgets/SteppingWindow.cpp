/*
 * Shows one stepping view as text, tables and lists in a window of its own, and turns buttons and
 * keys into signals. It does no stepping itself: a press only emits a signal, and what the window
 * shows changes when showView() is called with a view. showView() rewrites just the cells and
 * lines that differ, and keeps the view's address, so that a zoom can show the same view again.
 * Zooming is handled here from key to layout: the zoom control decides, and applyZoom() sets the
 * fonts, measures the columns anew and calls showView().
 */
#include <window/widgets/SteppingWindow.h>

#include <window/help/HandbookOpener.h>
#include <window/widgets/Keys.h>
#include <window/widgets/QtConversions.h>
#include <window/widgets/WindowDefaults.h>

#include <form/StepSentences.h>
#include <form/SteppingControl.h>

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QWindow>

#include <algorithm>

namespace window {
namespace {

// Fixed for the window's life. A view that holds fewer elements leaves "—" in the columns past its
// last one.
constexpr int elementCount = 15;
// How the current element and line are told apart without colour: a mark before them, and bold.
const QString currentMark = QStringLiteral("▶ ");

// The buddy makes the "&" in a heading work: Alt with that letter moves the focus to `part`. The
// bold set here is also what applyZoom() reads back to keep the heading bold at another size.
QLabel* headingFor(QWidget* part, const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    heading->setBuddy(part);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    return heading;
}

// `keys` is only told, as a tooltip and to screen readers; no shortcut is set on the button, since
// keyPressEvent() handles the keys. Empty `keys` leaves both unset.
QPushButton* buttonOf(const QString& text, const QString& keys, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    if (!keys.isEmpty()) {
        button->setToolTip(keys);
        button->setAccessibleDescription(keys);
    }
    // The keys go to the window, the focus stays where the pupil left it.
    button->setAutoDefault(false);
    return button;
}

// A table whose cells a pupil reads and never edits, as large as what it holds: nothing of it
// scrolls out of sight.
void makeReadOnly(QTableWidget& table)
{
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    // The size hint follows the contents, and the Fixed policy below holds the layout to that
    // hint. The two belong together, because with both scroll bars off a smaller table would hide
    // cells.
    table.setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// A list as large as its lines, every one of them whole whichever of them is marked.
void fitToLines(QListWidget& list)
{
    // Measured in bold and with the mark, the widest a line can get, since any of them may become
    // the marked one.
    QFont bold = list.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (const std::u16string_view line : form::steps::algorithmLines()) {
        widest = std::max(widest, metrics.horizontalAdvance(currentMark + toQString(line)));
    }
    // An item view's text keeps this margin on either side.
    const int textMargin = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const int frame = 2 * list.frameWidth();
    int height = frame;
    // The rows' hints come from their text and font, so the lines must be filled in before this is
    // called.
    for (int row = 0; row < list.count(); ++row) {
        height += list.sizeHintForRow(row);
    }
    // The width includes room for a vertical scroll bar, so that one that appears takes nothing
    // from the text.
    list.setMinimumWidth(widest + textMargin + frame +
                         list.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    list.setMinimumHeight(height);
}

// The current element and line are marked as a selection looks, but not selected: a change of
// selection or of the current item is news a screen reader speaks, and a step says its one
// sentence only.
template <typename Item>
void markItem(Item& item, bool marked, const QPalette& palette)
{
    // An empty brush clears the item's own colour, and the view's usual one shows again.
    item.setBackground(marked ? palette.brush(QPalette::Highlight) : QBrush());
    item.setForeground(marked ? palette.brush(QPalette::HighlightedText) : QBrush());
}

// Fills one cell, making its item on first use; the table then owns the item. The mark shows in
// the font as bold, so comparing text and font also notices a changed mark or zoom. When the
// current element moves from the third column to the fourth and no value changes, those two cells
// are set and the other thirteen return early.
void setCell(QTableWidget& table, int row, int column, const QString& text, bool marked)
{
    QTableWidgetItem* item = table.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        table.setItem(row, column, item);
    }
    QFont font = table.font();
    font.setBold(marked);
    // A step changes a cell or two; each cell set anew would be laid out and drawn anew.
    if (item->text() == text && item->font() == font) {
        return;
    }
    item->setText(text);
    item->setFont(font);
    markItem(*item, marked, table.palette());
}

} // namespace

// Builds the parts once and leaves them without a view: the algorithm's lines stay empty until the
// first showView(). The owner is the Qt parent, so it deletes this window with itself, while
// Qt::Window keeps it a separate window on screen.
SteppingWindow::SteppingWindow(QWidget& owner)
    : QWidget(&owner, Qt::Window)
    , m_owner(owner)
    , m_sentence(new QLabel(this))
    , m_elements(new QTableWidget(1, elementCount, this))
    , m_variables(new QTableWidget(this))
    , m_algorithm(new QListWidget(this))
    , m_history(new QListWidget(this))
    , m_step(buttonOf(QStringLiteral("Шаг"), QStringLiteral("F8"), this))
    , m_finish(buttonOf(QStringLiteral("До конца"), QStringLiteral("F5, Shift+F8"), this))
    , m_show(buttonOf(QStringLiteral("Показывать"), {}, this))
    , m_pace(new QLabel(this))
    , m_normalFont(defaults::font())
    , m_announcement(*this)
{
    setObjectName(QStringLiteral("steppingWindow"));
    setWindowTitle(QStringLiteral("Ход выполнения"));
    // Showing the window leaves the keyboard with the window that had it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The size at 100 %, from which applyZoom() reckons every other: at 150 %, 11 points become
    // 16.5. It is not changed after this, so repeated zooming gathers no rounding.
    m_normalFont.setPointSize(11);
    setFont(m_normalFont);

    m_sentence->setObjectName(QStringLiteral("stepSentence"));
    m_sentence->setWordWrap(true);
    m_sentence->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Its name is the sentence itself, as a label's is; what it is is said by its description.
    m_sentence->setAccessibleDescription(QStringLiteral("Шаг"));
    QFont sentenceFont = m_sentence->font();
    sentenceFont.setBold(true);
    m_sentence->setFont(sentenceFont);

    m_elements->setObjectName(QStringLiteral("elements"));
    m_elements->setAccessibleName(QStringLiteral("Elements"));
    makeReadOnly(*m_elements);
    m_elements->setVerticalHeaderLabels({QStringLiteral("Elements")});
    for (int column = 0; column < elementCount; ++column) {
        m_elements->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::number(column + 1)));
    }

    m_variables->setObjectName(QStringLiteral("variables"));
    m_variables->setAccessibleName(QStringLiteral("Переменные"));
    makeReadOnly(*m_variables);
    m_variables->setColumnCount(1);
    m_variables->setHorizontalHeaderLabels({QStringLiteral("Значение")});
    // After setFont() above, because the widths are measured in the window's font.
    sizeColumns();

    m_algorithm->setObjectName(QStringLiteral("algorithm"));
    m_algorithm->setAccessibleName(QStringLiteral("Алгоритм"));
    // One item for each line of the algorithm: showView() takes the items by line number without
    // checking that they exist.
    for (std::size_t line = 0; line < form::steps::algorithmLines().size(); ++line) {
        m_algorithm->addItem(QString());
    }

    m_history->setObjectName(QStringLiteral("history"));
    m_history->setAccessibleName(QStringLiteral("Шаги по порядку"));
    m_history->setWordWrap(true);

    m_step->setObjectName(QStringLiteral("stepButton"));
    m_finish->setObjectName(QStringLiteral("finishButton"));
    m_show->setObjectName(QStringLiteral("showButton"));
    m_show->setCheckable(true);
    auto* slower = buttonOf(QStringLiteral("Медленнее"), {}, this);
    slower->setObjectName(QStringLiteral("slowerButton"));
    auto* faster = buttonOf(QStringLiteral("Быстрее"), {}, this);
    faster->setObjectName(QStringLiteral("fasterButton"));
    m_pace->setObjectName(QStringLiteral("pace"));

    connect(m_step, &QPushButton::clicked, this, &SteppingWindow::stepAsked);
    connect(m_finish, &QPushButton::clicked, this, &SteppingWindow::finishAsked);
    // clicked() and not toggled(): showView() sets this button with setChecked(), which emits
    // toggled() as well, and would then ask again for what it has just been told.
    connect(m_show, &QPushButton::clicked, this, &SteppingWindow::showingAsked);
    connect(slower, &QPushButton::clicked, this, &SteppingWindow::slowerAsked);
    connect(faster, &QPushButton::clicked, this, &SteppingWindow::fasterAsked);

    auto* buttons = new QHBoxLayout;
    for (QWidget* part : {static_cast<QWidget*>(m_step), static_cast<QWidget*>(m_finish),
                          static_cast<QWidget*>(m_show), static_cast<QWidget*>(slower),
                          static_cast<QWidget*>(faster), static_cast<QWidget*>(m_pace)}) {
        buttons->addWidget(part);
    }
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addLayout(buttons, 0, 0, 1, 2);
    grid->addWidget(m_sentence, 1, 0, 1, 2);
    grid->addWidget(m_elements, 2, 0, 1, 2);
    grid->addWidget(headingFor(m_variables, QStringLiteral("&Переменные"), this), 3, 0);
    grid->addWidget(headingFor(m_algorithm, QStringLiteral("&Алгоритм"), this), 3, 1);
    // Aligned to the top, the table keeps its own height beside a taller algorithm list.
    grid->addWidget(m_variables, 4, 0, Qt::AlignTop);
    grid->addWidget(m_algorithm, 4, 1);
    grid->addWidget(headingFor(m_history, QStringLiteral("&Шаги по порядку"), this), 5, 0, 1, 2);
    grid->addWidget(m_history, 6, 0, 1, 2);
    // Spare height goes to the history, the one part that grows with each step, and spare width to
    // the algorithm's column.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    setTabOrder(m_step, m_finish);
}

// Brings every part in line with `view`, changing only what differs. Only the view's address is
// kept, so the view must outlive any later zoom or be replaced by another call first.
void SteppingWindow::showView(const form::SteppingView& view, bool showing, const QString& pace)
{
    // The braces make a whole new value before it is assigned, so `pace` may be m_shown's own, as
    // it is when applyZoom() calls.
    m_shown = {&view, showing, pace};
    m_sentence->setText(view.sentence.empty() ? QStringLiteral("Нажмите F8 или «Шаг».")
                                              : toQString(view.sentence));
    for (int column = 0; column < elementCount; ++column) {
        const bool held = static_cast<std::size_t>(column) < view.elements.size();
        // Counted from 0, while the headers count from 1: a current element of 2 marks the column
        // headed 3.
        const bool current = view.currentElement == static_cast<std::size_t>(column);
        setCell(*m_elements, 0, column,
                held ? (current ? currentMark : QString()) + toQString(view.elements[static_cast<std::size_t>(column)])
                     : QStringLiteral("—"),
                current);
    }

    m_variables->setRowCount(static_cast<int>(view.variables.size()));
    for (int row = 0; row < static_cast<int>(view.variables.size()); ++row) {
        const form::SteppingView::Variable& variable = view.variables[static_cast<std::size_t>(row)];
        // A name is set only when its row is new, so a row has to stand for the same variable from
        // one view to the next.
        if (m_variables->verticalHeaderItem(row) == nullptr) {
            m_variables->setVerticalHeaderItem(row, new QTableWidgetItem(toQString(variable.name)));
        }
        setCell(*m_variables, row, 0, toQString(variable.value), false);
    }

    const std::span<const std::u16string_view> lines = form::steps::algorithmLines();
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const bool marked = view.algorithmLine == line;
        QListWidgetItem* item = m_algorithm->item(static_cast<int>(line));
        // Three spaces stand in for the mark, so that a line's text hardly shifts when the mark
        // comes or goes.
        const QString text = (marked ? currentMark : QStringLiteral("   ")) + toQString(lines[line]);
        QFont font = m_algorithm->font();
        font.setBold(marked);
        if (item->text() == text && item->font() == font) {
            continue;
        }
        item->setText(text);
        item->setFont(font);
        markItem(*item, marked, palette());
    }

    if (!m_fitted) {
        // Once for each size of the text: what a step changes never makes a part larger.
        m_fitted = true;
        fitToLines(*m_algorithm);
        // The header, the single row of elements and the frame above and below.
        m_elements->setFixedHeight(m_elements->horizontalHeader()->sizeHint().height() +
                                   m_elements->rowHeight(0) + 2 * m_elements->frameWidth());
    }
    showHistory(view);
    m_show->setChecked(showing);
    m_pace->setText(QStringLiteral("Темп: ") + pace);
}

// Only the lengths are compared, so the history must grow at its end within a run, and a new run
// is noticed by being shorter than the list. With 3 lines listed and 5 steps in the view, the
// steps at 3 and 4 are added, numbered 4 and 5.
void SteppingWindow::showHistory(const form::SteppingView& view)
{
    // A new run starts the list afresh; otherwise only the steps since are added.
    if (static_cast<std::size_t>(m_history->count()) > view.history.size()) {
        m_history->clear();
    }
    for (auto at = static_cast<std::size_t>(m_history->count()); at < view.history.size(); ++at) {
        m_history->addItem(QString::number(at + 1) + QStringLiteral(". ") +
                           toQString(view.history[at]));
    }
    m_history->scrollToBottom();
}

// Tries the owner's right side, then its left, and leaves the window where it is when neither has
// room. On a screen whose right edge is 1919, a window 600 wide beside an owner ending at 1000
// goes to 1008; beside one reaching from 700 to 1500 it goes left, to 92.
void SteppingWindow::placeBesideOwner()
{
    const QScreen* on = m_owner.screen();
    if (on == nullptr) {
        return;
    }
    const QRect available = on->availableGeometry();
    const QRect owner = m_owner.frameGeometry();
    // Before it is first shown the window may not have been laid out, so the size hint counts
    // where it is larger.
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    const int gap = 8;
    if (owner.right() + gap + size.width() <= available.right()) {
        move(owner.right() + gap, std::max(available.top(), owner.top()));
    } else if (owner.left() - gap - size.width() >= available.left()) {
        move(owner.left() - gap - size.width(), std::max(available.top(), owner.top()));
    }
}

// Help comes first, then the stepping keys, then zoom; each handled key is accepted, and the rest
// go to QWidget. The stepping keys emit the same signals as the buttons, so both ways take one
// path.
void SteppingWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::HelpContents)) {
        openHandbook(form::handbook::Topic::Stepping);
        event->accept();
        return;
    }
    if (const std::optional<SteppingKey> key = steppingKeyOf(*event)) {
        switch (*key) {
        case SteppingKey::Step:
            emit stepAsked();
            break;
        case SteppingKey::Finish:
            emit finishAsked();
            break;
        }
        event->accept();
        return;
    }
    if (const std::optional<form::ZoomChange> change = zoomChangeOf(*event)) {
        // The control is told of auto-repeat and asks fitsScreen() about a zoom. Its answer may
        // hold a new zoom, a sentence to speak, both or neither, so each is looked at separately.
        const form::ZoomOutcome outcome = m_zoomControl.key(
            {*change, event->isAutoRepeat()}, [this](int percent) { return fitsScreen(percent); });
        if (outcome.zoom) {
            applyZoom(*outcome.zoom);
        }
        if (!outcome.speech.empty()) {
            m_announcement.say(toQString(outcome.speech));
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The base class accepts the event, so the close goes ahead. Qt hides the window only after this
// returns: a listener to closed() still finds it visible.
void SteppingWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

// Reads the window's current font, so it has to run again after each change of it. These are
// minimum widths: the columns size themselves to their contents but never get narrower than this.
void SteppingWindow::sizeColumns()
{
    // As wide as the widest value each can hold, so that nothing moves from step to step.
    const QFontMetrics bold(QFont(font().family(), font().pointSize(), QFont::Bold));
    const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    m_elements->horizontalHeader()->setMinimumSectionSize(
        bold.horizontalAdvance(currentMark + QStringLiteral("-7")) + padding);
    m_variables->horizontalHeader()->setMinimumSectionSize(
        bold.horizontalAdvance(QStringLiteral("-4.583103E+09")) + padding);
}

// Reckons the size from the present size hint, brought back to 100 % and then scaled, without
// laying anything out. At 150 % a hint of 900 by 600 gives 600 by 400, and 200 % then needs 1200
// by 800. zoom() must therefore still be the zoom the window is laid out at. Without a screen to
// measure against, any zoom fits.
bool SteppingWindow::fitsScreen(int percent) const
{
    const QScreen* on = screen();
    if (on == nullptr) {
        return true;
    }
    const QSize normal = sizeHint() * form::zoom::normal / std::max(1, zoom());
    const QSize needed(form::zoom::scaled(normal.width(), percent),
                       form::zoom::scaled(normal.height(), percent));
    const QSize available = on->availableGeometry().size();
    return needed.width() <= available.width() && needed.height() <= available.height();
}

// The order matters: the fonts first, then the column widths measured in them, then the view shown
// again, and the window's size last, from the hint all of these give. A size the user dragged the
// window to is not kept.
void SteppingWindow::applyZoom(int percent)
{
    QFont zoomed = m_normalFont;
    zoomed.setPointSizeF(m_normalFont.pointSizeF() * percent / form::zoom::normal);
    setFont(zoomed);
    // The bold parts take the new size too.
    for (QLabel* label : findChildren<QLabel*>()) {
        QFont bold = zoomed;
        bold.setBold(label->font().bold());
        label->setFont(bold);
    }
    sizeColumns();
    m_elements->resizeColumnsToContents();
    m_elements->resizeRowsToContents();
    // Makes the showView() below fit the algorithm list and the elements' height again at the new
    // size.
    m_fitted = false;
    // Null until the first showView(), when there is nothing to show again.
    if (m_shown.view != nullptr) {
        // The cells and lines that carry a font of their own take the new size.
        showView(*m_shown.view, m_shown.showing, m_shown.pace);
    }
    // After showView(), which gives the cells the font that the row heights depend on.
    m_variables->resizeRowsToContents();
    resize(sizeHint());
}

} // namespace window
