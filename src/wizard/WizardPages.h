#pragma once

// The wizard's pages in the order of the flow, numbered from 1 as
// TFormPelmora::PageNumber counts them.
enum TWizardPageNumber : int {
    WelcomePage = 1,
    WelcomeDetailsPage = 2,
    GaugeTypePage = 3,
    SelectPreviousPage = 4,
    WelcomeTypePage = 5,
    ImportPage = 6,
    AspectPage = 7,
    SaveSetupAskPage = 8,
    SaveSetupPage = 9,
    TransferAskPage = 10,
    ComPortPage = 11,
    TransferingPage = 12,
    ErrorPage = 13,
    CompletePage = 14,
};
