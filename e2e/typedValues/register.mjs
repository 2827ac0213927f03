// Rows of the typed-values table for the register screens.
export const registerRows = [];
