#pragma once

// Registers, once per process, the accessible interfaces of the program's own
// widget classes (FramePanel, LabelledComboBox, ReadOnlyField, SeparatorLine,
// StatusNotice) and of every line edit with Qt, which asks for them whenever assistive technology or a
// test looks at one of these widgets. Their constructors call it.
void InstallAccessibleInterfaces();
