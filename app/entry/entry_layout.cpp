// The entry screens' scrolling column.
#include "entry/entry_layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavo {

EntryLayout::EntryLayout(bool centred, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The column scrolls with the wheel, the scroll bar and the focus moving into view; the area itself
    // is no stop on the Tab chain.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The screen under it paints the canvas.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    box_ = new QWidget(content);
    box_->setMaximumWidth(kMaxWidth);
    row->addStretch(1);
    row->addWidget(box_, 1000);
    row->addStretch(1);
    column_ = new QVBoxLayout(box_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    // The resizable content is at least as high as the view, so stretches place a short column.
    if (centred) column_->addStretch(1);
    column_->addStretch(1);
    setWidget(content);
}

void EntryLayout::addWidget(QWidget* child, Qt::Alignment alignment)
{
    child->setParent(box_);
    column_->insertWidget(column_->count() - 1, child, 0, alignment);
}

void EntryLayout::setSpacing(int pixels)
{
    column_->setSpacing(pixels);
}

void EntryLayout::addSpacing(int pixels)
{
    column_->insertSpacing(column_->count() - 1, pixels);
}

} // namespace kavo
