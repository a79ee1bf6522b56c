#pragma once
// The row dialog of the table of material and immaterial investments. The
// program creates it at start-up with its other windows; no table of the
// questionnaire opens it.

#include <QDialog>

class TFGridInstrumental : public QDialog {
    Q_OBJECT
public:
    explicit TFGridInstrumental(QWidget* parent = nullptr);
};
