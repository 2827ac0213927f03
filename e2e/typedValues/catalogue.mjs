// Rows of the typed-values table for the catalogue screens.
export const catalogueRows = [];
