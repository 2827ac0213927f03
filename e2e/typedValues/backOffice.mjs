// Rows of the typed-values table for the backOffice screens.
export const backOfficeRows = [];
