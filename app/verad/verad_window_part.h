// An object of a kind that each window keeps for itself: made on first use as the window's child, found
// again under its property name, gone with the window. What belongs to one window lives there, so two
// programs in one process, or two windows of one, share none of it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace kavo {

// The window's part, or none while it has made none, or once it went with its window (children go before
// their window's own destructor ends, and a dying child may still ask).
// The owner is a window, or the application for what its windows share (Owner: QWidget or QObject).
template <typename Part, typename Owner>
Part* veradHeldWindowPart(const Owner* window, const char* property)
{
    return static_cast<Part*>(window->property(property).template value<QPointer<QObject>>().data());
}

// The window's part, made with the window as its parent (Part(QWidget* window)) on the first call.
template <typename Part, typename Owner>
Part* veradWindowPart(Owner* window, const char* property)
{
    if (Part* held = veradHeldWindowPart<Part>(window, property)) return held;
    auto* part = new Part(window);
    window->setProperty(property, QVariant::fromValue(QPointer<QObject>(part)));
    return part;
}

} // namespace kavo
