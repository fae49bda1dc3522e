#pragma once

// Script tools over numbers, angles and dates, and the rounding routine the
// map and forest tools share.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

// x rounded to a multiple of 10 to the power digit (digit -2 rounds to
// hundredths). A value a hair below a half goes to the multiple farther from
// zero: the half is taken as 0.500000001. The digit is a signed 8-bit
// number; a value too large for a 64-bit count of multiples is answered
// unchanged.
double RoundToPowerOfTen(int digit, double x);

// aValue (or the value of the float value element Input, into which the
// result is also written) rounded by RoundToPowerOfTen with aDigit.
class TRoundTo : public TResultTool {
    PLUVO_CLASS(TRoundTo, TResultTool)
public:
    double aValue() const { return m_value; }
    void SetaValue(double v) { m_value = v; }
    int aDigit() const { return m_digit; }
    void SetaDigit(int v) { m_digit = v; }
    // With a float value element as Input the only parameter is aDigit.
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    double m_value = 0;
    int m_digit = 0;
};

// The angle brought into 0..2π (2π itself stays).
class TAngle22PI : public TResultTool {
    PLUVO_CLASS(TAngle22PI, TResultTool)
public:
    double aValue() const { return m_value; }
    void SetaValue(double v) { m_value = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    double m_value = 0;
};

// The distance of the points (X1, Y1) and (X2, Y2).
class TDistance : public TResultTool {
    PLUVO_CLASS(TDistance, TResultTool)
public:
    double X1() const { return m_x1; }
    void SetX1(double v) { m_x1 = v; }
    double Y1() const { return m_y1; }
    void SetY1(double v) { m_y1 = v; }
    double X2() const { return m_x2; }
    void SetX2(double v) { m_x2 = v; }
    double Y2() const { return m_y2; }
    void SetY2(double v) { m_y2 = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};

// The direction angle from the first point to the second.
class T_Angle : public TDistance {
    PLUVO_CLASS(T_Angle, TDistance)
public:
    void DoIt() override;
};

// "-1", "0" or "1" as V1 is below, within Epsilon of, or above V2.
class TCompareValue : public TResultTool {
    PLUVO_CLASS(TCompareValue, TResultTool)
public:
    double V1() const { return m_v1; }
    void SetV1(double v) { m_v1 = v; }
    double V2() const { return m_v2; }
    void SetV2(double v) { m_v2 = v; }
    double Epsilon() const { return m_epsilon; }
    void SetEpsilon(double v) { m_epsilon = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    double m_v1 = 0, m_v2 = 0, m_epsilon = 0;
};

// "-1", "0" or "1" comparing the date-times T1 and T2 to the millisecond.
class TCompareDateTime : public TResultTool {
    PLUVO_CLASS(TCompareDateTime, TResultTool)
public:
    double T1() const { return m_t1; }
    void SetT1(double v) { m_t1 = v; }
    double T2() const { return m_t2; }
    void SetT2(double v) { m_t2 = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    double m_t1 = 0, m_t2 = 0;
};

// The date and time now: as a number with Format "I", else in the format
// (empty: "d.m.yyyy").
class TNow : public TResultTool {
    PLUVO_CLASS(TNow, TResultTool)
public:
    QString Format() const { return m_format; }
    void SetFormat(const QString &v) { m_format = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_format;
};

} // namespace pluvo
