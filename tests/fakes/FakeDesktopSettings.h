/*
 * Answers the settings queries from public fields that a test writes directly. A write shows in
 * the next query but emits nothing, so several fields can change before one notify() tells the
 * listeners.
 */
#pragma once

#include "platform/DesktopSettings.h"

namespace varnel {

// Test double: plain fields; call notify() after changing them.
class FakeDesktopSettings : public DesktopSettings {
    Q_OBJECT
public:
    using DesktopSettings::DesktopSettings;

    bool reduceMotion() const override { return reduce; }
    bool increaseContrast() const override { return contrast; }
    bool prefersDark() const override { return dark; }
    bool differentiateWithoutColor() const override { return differentiate; }
    void notify() { emit changed(); }

    bool reduce = false;
    bool contrast = false;
    bool dark = false;
    bool differentiate = false;
};

} // namespace varnel
